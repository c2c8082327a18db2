// The dialog layer's work: the language and title every dialog takes, the
// parsing and range checks of unsigned fields behind CDataExchange (with the
// standard messages of a failed validation), and CDialog's creation from a
// template in the chosen language, its modal loop and its message routing.
#include "win32/dialog.h"

#include <cstdio>
#include <string>

namespace win {

const char kParseUnsignedMessage[] =
    "Please enter a whole number from 0 to 4294967295, written with digits only.";
const char kRangeMessageFormat[] = "Please enter a number from %u to %u.";

namespace {
// Zero means no language was chosen; CreateFromTemplate then skips FindResourceEx and goes
// straight to the plain FindResource lookup.
LANGID s_dialogLanguage = 0;
// A plain array: the application object sets it during static construction.
char s_appTitle[128] = "";
}  // namespace

void SetDialogLanguage(LANGID language) {
  s_dialogLanguage = language;
}
LANGID GetDialogLanguage() {
  return s_dialogLanguage;
}

// A null title is stored as empty text, which makes the next GetAppTitle derive the title from the
// program file again; longer titles are cut to 127 characters.
void SetAppTitle(const char* title) {
  std::snprintf(s_appTitle, sizeof s_appTitle, "%s", title ? title : "");
}

// The title is computed on first use: "C:\tools\calc.exe" loses everything up to the last slash
// and from the last dot on, giving "calc".
const char* GetAppTitle() {
  if (s_appTitle[0] == '\0') {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    SetAppTitle(name.c_str());
  }
  return s_appTitle;
}

// Digits are summed in 64 bits and checked after each one, so "4294967296" is refused when its
// last digit makes 4294967296 instead of wrapping to 0; " 42\t" gives 42, while "", "+1" and "4 2"
// are refused.
bool ParseUnsigned32(const char* text, uint32_t& value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t')
    ++p;
  if (*p < '0' || *p > '9') return false;
  uint64_t number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    number = number * 10 + static_cast<uint64_t>(*p - '0');
    if (number > 0xFFFFFFFFu) return false;
  }
  while (*p == ' ' || *p == '\t')
    ++p;
  if (*p != '\0') return false;
  value = static_cast<uint32_t>(number);
  return true;
}

// ---------------------------------------------------------------------------
// Data exchange

bool CDataExchange::Text(int id, uint32_t& value) {
  const HWND field = m_dialog.GetDlgItem(id);
  // Recorded before any parsing so that Fail, and a later MinMax failure, put the focus back in
  // this field.
  m_nLastEdit = id;
  // Load direction: the member is written as decimal text; 16 bytes hold the ten digits of
  // 4294967295 with the terminator.
  if (!m_bSaveAndValidate) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    ::SetWindowTextA(field, text);
    return true;
  }
  uint32_t parsed = 0;
  // On failure `value` keeps its old contents and the message has already been shown.
  if (!ParseUnsigned32(GetWindowTextOf(field).c_str(), parsed)) return Fail(kParseUnsignedMessage);
  value = parsed;
  return true;
}

bool CDataExchange::MinMax(uint32_t value, uint32_t minValue, uint32_t maxValue) {
  // The bounds are inclusive, and the load direction never fails.
  if (!m_bSaveAndValidate || (minValue <= value && value <= maxValue)) return true;
  char message[96];
  std::snprintf(message, sizeof message, kRangeMessageFormat, minValue, maxValue);
  return Fail(message);
}

void CDataExchange::Check(int id, int32_t& value) {
  const HWND box = m_dialog.GetDlgItem(id);
  if (m_bSaveAndValidate) {
    // Any state other than BST_CHECKED, such as indeterminate, is read as 0.
    value = ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  } else {
    ::SendMessageA(box, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void CDataExchange::Control(int id, CWindow& control) {
  // A wrapper that already has a window is left alone, so repeated exchanges subclass the control
  // only once.
  if (!control.m_hWnd) control.SubclassWindow(m_dialog.GetDlgItem(id));
}

bool CDataExchange::Fail(const char* message) {
  ::MessageBoxA(m_dialog.m_hWnd, message, GetAppTitle(), MB_OK | MB_ICONEXCLAMATION);
  // Without an earlier Text call there is no field to return to, and the focus stays where it is;
  // otherwise WM_NEXTDLGCTL with TRUE moves it to that handle and EM_SETSEL 0, -1 selects the
  // whole text.
  if (m_nLastEdit != 0) {
    const HWND field = m_dialog.GetDlgItem(m_nLastEdit);
    m_dialog.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    ::SendMessageA(field, EM_SETSEL, 0, -1);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Dialog

CDialog::~CDialog() {
  // Called from the destructor, this resolves to CDialog::DestroyWindow itself, and does nothing
  // once the window is gone.
  DestroyWindow();
}

HWND CDialog::CreateFromTemplate(HWND owner) {
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  HRSRC resource = s_dialogLanguage
                       ? ::FindResourceExA(instance, RT_DIALOG, MAKEINTRESOURCEA(m_nTemplateId),
                                           s_dialogLanguage)
                       : nullptr;
  // A template missing in the chosen language falls back to the system's ordinary lookup.
  if (!resource) resource = ::FindResourceA(instance, MAKEINTRESOURCEA(m_nTemplateId), RT_DIALOG);
  HGLOBAL loaded = resource ? ::LoadResource(instance, resource) : nullptr;
  const auto* dialogTemplate =
      static_cast<const DLGTEMPLATE*>(loaded ? ::LockResource(loaded) : nullptr);
  if (!dialogTemplate) return nullptr;
  // Reset before creation, because WM_INITDIALOG runs inside CreateDialogIndirectParam and may
  // already call EndDialog.
  m_bEnded = false;
  m_bDestroying = false;
  // `this` travels as the creation parameter; DialogProc stores it at WM_INITDIALOG.
  return ::CreateDialogIndirectParamA(instance, dialogTemplate, owner, DialogProc,
                                      reinterpret_cast<LPARAM>(this));
}

INT_PTR CDialog::DoModal(HWND owner) {
  m_bModal = true;
  // Stays -1 when the loop ends on WM_QUIT or a GetMessage error rather than through EndDialog.
  m_nResult = -1;
  if (!CreateFromTemplate(owner)) {
    m_bModal = false;
    return -1;
  }
  // The owner is enabled again only if this call disabled it.
  const bool disableOwner = owner && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  // The template may already be visible, or OnInitDialog may already have ended the dialog.
  if (!m_bEnded && !::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNORMAL);

  MSG msg;
  while (!m_bEnded) {
    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {  // WM_QUIT: leave, and let the outer loop see it too
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }

  // Give the activation back to the owner before this window disappears.
  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (disableOwner) ::EnableWindow(owner, TRUE);
  if (owner && ::GetActiveWindow() == nullptr) ::SetActiveWindow(owner);
  // The window's WM_NCDESTROY clears m_hWnd through DialogProc.
  DestroyWindow();
  m_bModal = false;
  return m_nResult;
}

bool CDialog::Create(HWND owner) {
  m_bModal = false;
  return CreateFromTemplate(owner) != nullptr;
}

void CDialog::DestroyWindow() {
  if (!m_hWnd) return;
  m_bDestroying = true;
  ::DestroyWindow(m_hWnd);
}

void CDialog::EndDialog(INT_PTR result) {
  m_nResult = result;
  m_bEnded = true;
  // A modal dialog is destroyed by DoModal once its loop sees m_bEnded.
  if (!m_bModal) DestroyWindow();
}

bool CDialog::UpdateData(bool saveAndValidate) {
  // The guard stops the nested exchange that a validation message's focus change could start.
  if (m_bInUpdateData || !m_hWnd) return false;
  m_bInUpdateData = true;
  CDataExchange dx(*this, saveAndValidate);
  const bool ok = DoDataExchange(dx);
  m_bInUpdateData = false;
  return ok;
}

bool CDialog::PreTranslateMessage(MSG* msg) {
  return m_hWnd && ::IsDialogMessageA(m_hWnd, msg);
}

bool CDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (msg) {
    case WM_INITDIALOG:
      result = OnInitDialog();
      return true;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return false;
      if (LOWORD(wParam) == IDOK) {
        OnOK();
        return true;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return true;
      }
      return false;
    default:
      return false;
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(false);
  return TRUE;
}

bool CDialog::DoDataExchange(CDataExchange&) {
  return true;
}

void CDialog::OnOK() {
  // When validation fails the dialog stays open, with the focus in the bad field.
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CDialog* self;
  // WM_INITDIALOG is the first message carrying the object pointer; earlier messages find none and
  // get the default handling.
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    ::SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    self->m_hWnd = hwnd;
  } else {
    self = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  }
  if (!self) return FALSE;  // messages before WM_INITDIALOG

  LRESULT result = 0;
  const bool handled = self->OnMessage(msg, wParam, lParam, result);
  // Cleared after OnMessage, so the handler still sees a valid m_hWnd; later messages find no
  // object.
  if (msg == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, DWLP_USER, 0);
    self->m_hWnd = nullptr;
  }
  if (!handled) return FALSE;
  // For these messages the procedure's return value is the answer; for the rest the answer goes
  // into DWLP_MSGRESULT and TRUE only says it was handled.
  switch (msg) {
    // Messages whose dialog-procedure result is the answer itself.
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      return static_cast<INT_PTR>(result);
    default:
      ::SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
      return TRUE;
  }
}

bool CDialog::HandleIconMessage(HICON icon, UINT msg, LRESULT& result) {
  if (msg == WM_QUERYDRAGICON) {
    result = reinterpret_cast<LRESULT>(icon);
    return true;
  }
  // Painting is taken over only while minimized; otherwise the dialog paints itself.
  if (msg != WM_PAINT || !::IsIconic(m_hWnd)) return false;
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Centred with rounding up: a 37-pixel client and a 32-pixel icon give (37 - 32 + 1) / 2 = 3.
  const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(dc, x, y, icon);
  ::EndPaint(m_hWnd, &paint);
  result = 0;
  return true;
}

}  // namespace win
