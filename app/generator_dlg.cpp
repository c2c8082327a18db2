#include "app/generator_dlg.h"

#include "app/generate_command.h"
#include "largenum/large_prime_dlg.h"
#include "res/resource.h"

// ---------------------------------------------------------------------------
// About box

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

bool CAboutDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg == WM_HELP) {
    // F1 inside the About box does nothing: answer "not handled" without
    // passing it on to the owner, which would open another About box.
    result = FALSE;
    return true;
  }
  return CDialog::OnMessage(msg, wParam, lParam, result);
}

// ---------------------------------------------------------------------------
// Main dialog

namespace {
constexpr LONG kOutputTextLimit = 2147483645;  // 2^31 - 3 characters
constexpr uint32_t kMaxNumber = 0xFFFFFFFFu;
}  // namespace

CGeneratorDlg::CGeneratorDlg() : CDialog(IDD_TARAVEL_DIALOG) {
  m_hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CGeneratorDlg::~CGeneratorDlg() {
  DestroyWindow();
}

void CGeneratorDlg::DestroyWindow() {
  if (m_pLargePrimeDlg) {
    // Waits for a running command, then frees the library and the window.
    m_pLargePrimeDlg->ReleaseLibrary();
    delete m_pLargePrimeDlg;
    m_pLargePrimeDlg = nullptr;
  }
  CDialog::DestroyWindow();
}

bool CGeneratorDlg::DoDataExchange(win::CDataExchange& dx) {
  uint32_t min = m_nMin;
  uint32_t max = m_nMax;
  // The min is checked against the max as it stood before this exchange;
  // the max then against the new min.
  if (!dx.Text(IDC_MIN, min) || !dx.MinMax(min, 0, max)) return false;
  if (!dx.Text(IDC_MAX, max) || !dx.MinMax(max, min, kMaxNumber)) return false;
  dx.Check(IDC_TEXT_FILE, m_bTextFile);
  dx.Check(IDC_LEFT_WINDOW, m_bLeftWindow);
  dx.Control(IDC_OUTPUT, m_editOutput);
  m_nMin = min;
  m_nMax = max;
  return true;
}

BOOL CGeneratorDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
    ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, "&About Taravel...");
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  m_editOutput.LimitText(kOutputTextLimit);
  m_editOutput.SetWindowText(taravel::WelcomeText);

  m_toolTip.Create(m_hWnd);
  m_toolTip.Activate(true);
  m_toolTip.AddTool(GetDlgItem(IDC_MIN), "Range: [ 0, max ]");
  m_toolTip.AddTool(GetDlgItem(IDC_MAX), "Range: [ min, 2^32 - 1 ]");
  m_toolTip.AddTool(GetDlgItem(IDC_LEFT_WINDOW), "");
  m_toolTip.AddTool(GetDlgItem(IDC_TEXT_FILE), "");
  m_toolTip.AddTool(GetDlgItem(IDOK),
                    "Generate prime numbers [min, max] in order (if max is equal to min, then "
                    "factorize it).");
  m_toolTip.AddTool(GetDlgItem(IDC_MORE), "Generate large prime numbers ...");
  m_toolTip.AddTool(GetDlgItem(IDC_OUTPUT), "");

  if (UpdateData(true)) SetTopmost();
  return TRUE;
}

bool CGeneratorDlg::PreTranslateMessage(MSG* msg) {
  m_toolTip.RelayEvent(msg);
  // The modeless large-number window runs in this dialog's message loop:
  // its keys get its own dialog keyboard interface.
  if (m_pLargePrimeDlg && m_pLargePrimeDlg->m_hWnd &&
      (msg->hwnd == m_pLargePrimeDlg->m_hWnd || ::IsChild(m_pLargePrimeDlg->m_hWnd, msg->hwnd))) {
    return m_pLargePrimeDlg->PreTranslateMessage(msg);
  }
  return CDialog::PreTranslateMessage(msg);
}

bool CGeneratorDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (HandleIconMessage(m_hIcon, msg, result)) return true;
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (code == BN_CLICKED) {
        switch (id) {
          case IDC_ARROW_LEFT:
            OnArrowLeft();
            return true;
          case IDC_ARROW_RIGHT:
            OnArrowRight();
            return true;
          case IDC_LEFT_WINDOW:
            OnLeftWindow();
            return true;
          case IDC_MORE:
            OnMore();
            return true;
          default:
            break;
        }
      } else if (code == EN_KILLFOCUS && (id == IDC_MIN || id == IDC_MAX)) {
        OnRangeKillFocus();
        return true;
      }
      break;
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal(m_hWnd);
        result = 0;
        return true;
      }
      return false;  // every other system command: default handling
    case WM_HELP: {
      CAboutDlg about;
      about.DoModal(m_hWnd);
      result = TRUE;
      return true;
    }
    case WM_DESTROY:
      m_toolTip.Destroy();
      return false;
    default:
      break;
  }
  return CDialog::OnMessage(msg, wParam, lParam, result);
}

void CGeneratorDlg::OnOK() {
  taravel::RunGenerate(*this);
}

void CGeneratorDlg::OnCancel() {
  // While Close is greyed in the system menu, Esc and Alt+F4 do not close
  // either.
  if (m_bCloseEnabled) CDialog::OnCancel();
}

void CGeneratorDlg::OnArrowRight() {
  if (!UpdateData(true)) return;
  UpdateData(false);
  const uint32_t width = m_nMax - m_nMin;
  const uint32_t min = m_nMax + 1;  // wraps to 0 at the top
  const uint32_t max = (kMaxNumber - width <= min) ? kMaxNumber : min + width;
  m_nMin = min;
  m_nMax = max;
  UpdateData(false);
}

void CGeneratorDlg::OnArrowLeft() {
  if (!UpdateData(true)) return;
  UpdateData(false);
  const uint32_t width = m_nMax - m_nMin;
  const uint32_t max = m_nMin - 1;  // wraps to 4294967295 at the bottom
  const uint32_t min = (max <= width) ? 0 : max - width;
  m_nMin = min;
  m_nMax = max;
  UpdateData(false);
}

void CGeneratorDlg::OnLeftWindow() {
  if (UpdateData(true)) SetTopmost();
}

void CGeneratorDlg::SetTopmost() {
  if (!m_bLeftWindow) {
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return;
  }
  // Wine places a window that owns a popup lying above it (the tooltip)
  // right after that popup instead of into the topmost band, and the window
  // does not become topmost. Detach the tooltip from its owner for the call.
  const HWND tip = m_toolTip.m_hWnd;
  if (tip) ::SetWindowLongPtrA(tip, GWLP_HWNDPARENT, 0);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (tip) ::SetWindowLongPtrA(tip, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hWnd));
}

void CGeneratorDlg::OnMore() {
  if (!m_pLargePrimeDlg) {
    m_pLargePrimeDlg = new CLargePrimeDlg();
    // It minimizes itself while it initializes, so the ToggleShow below
    // brings it up restored and active.
    if (!m_pLargePrimeDlg->Create(m_hWnd)) {
      delete m_pLargePrimeDlg;
      m_pLargePrimeDlg = nullptr;
      Beep();
      return;
    }
  }
  m_pLargePrimeDlg->ToggleShow();
}

void CGeneratorDlg::OnRangeKillFocus() {
  // Focus also leaves the field when the dialog closes: no check then.
  if (IsClosing() || !::IsWindowVisible(m_hWnd)) return;
  if (UpdateData(true)) UpdateData(false);
}

// ---------------------------------------------------------------------------
// GenerateView

void CGeneratorDlg::SetItemText(int controlId, const char* text) {
  ::SetDlgItemTextA(m_hWnd, controlId, text);
}

void CGeneratorDlg::UpdateTipText(int controlId, const char* text) {
  m_toolTip.UpdateTipText(GetDlgItem(controlId), text);
}

void CGeneratorDlg::SetOutputText(const char* text) {
  m_editOutput.SetWindowText(text);
}

void CGeneratorDlg::EnableGenerate(bool enable) {
  ::EnableWindow(GetDlgItem(IDOK), enable ? TRUE : FALSE);
}

void CGeneratorDlg::FocusGenerate() {
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDOK)), TRUE);
}

void CGeneratorDlg::EnableClose(bool enable) {
  m_bCloseEnabled = enable;
  if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
    ::EnableMenuItem(systemMenu, SC_CLOSE,
                     MF_BYCOMMAND | (enable ? MF_ENABLED : (MF_GRAYED | MF_DISABLED)));
  }
}

void CGeneratorDlg::ShowError(const char* text, const char* caption) {
  ::MessageBoxA(m_hWnd, text, caption, MB_OK | MB_ICONERROR);
}

void CGeneratorDlg::Beep() {
  ::MessageBeep(MB_OK);
}

void CGeneratorDlg::BringToFront() {
  ::SetActiveWindow(m_hWnd);
  ::BringWindowToTop(m_hWnd);
  ::SetForegroundWindow(m_hWnd);
}

void CGeneratorDlg::ShowNormal() {
  ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  SendMessage(WM_SETCURSOR, 0, 0);
}
