#include "window/generator_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "generate/generate_command.h"
#include "largenum/large_prime_dlg.h"
#include "res/resource.h"
#include "text/decimal_format.h"
#include "window/left_window_fill.h"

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

BOOL CAboutDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  RECT ownerRect, box, area;
  if (!owner || !::GetWindowRect(owner, &ownerRect) || !::GetWindowRect(m_hWnd, &box))
    return result;
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  int x = (ownerRect.left + ownerRect.right - width) / 2;
  int y = (ownerRect.top + ownerRect.bottom - height) / 2;
  // Wholly on the screen, even when the owner is partly off it.
  if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
    if (x + width > area.right) x = area.right - width;
    if (y + height > area.bottom) y = area.bottom - height;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return result;
}

// ---------------------------------------------------------------------------
// Main dialog

// The longest listing put into the left window; what such a listing costs
// under Wine, and what a longer one cost, is in doc/windows-program.md.
uint32_t CGeneratorDlg::s_nLeftWindowMaxChars = 24000000;

namespace {
constexpr LONG kOutputTextLimit = 2147483645;  // 2^31 - 3 characters
constexpr uint32_t kMaxNumber = 0xFFFFFFFFu;
// Texts from this length on are emptied by making the control anew.
constexpr LRESULT kOutputRemakeChars = 16384;
// No percentage shown yet.
constexpr unsigned kNoProgress = ~0u;
// Milliseconds between two rounds of paint and timer messages during long
// work: well inside the 250 ms in which a window is expected to answer.
constexpr DWORD kPumpIntervalMs = 40;

// Paints what needs painting and runs the timers that are due; the messages
// that other threads and processes send to this thread are delivered while
// it looks. Input stays queued until the work is done.
void PaintAndRunTimers() {
  MSG msg;
  // Bounded: a window that never validates its update region would get
  // WM_PAINT for ever.
  for (int i = 0; i < 64 && ::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
    ::DispatchMessageA(&msg);
  for (int i = 0; i < 16 && ::PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++i)
    ::DispatchMessageA(&msg);
}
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
  m_editOutput.m_onFontForSelection = [this](const CHARFORMATA& change) {
    return OnOutputFontChosen(change);
  };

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

bool CGeneratorDlg::IsRefusedWhileBusy(UINT msg) {
  switch (msg) {
    case WM_COMMAND:  // Generate, the arrows, the boxes, the fields, More
    case WM_SYSCOMMAND:
    case WM_HELP:
    case WM_CLOSE:
      return true;
    default:
      return false;
  }
}

bool CGeneratorDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (HandleIconMessage(m_hIcon, msg, result)) return true;
  // While a request runs, OnRequestStep lets only paint and timer messages
  // through, but what other threads and processes send arrives too.
  if (m_bBusy && IsRefusedWhileBusy(msg)) {
    result = 0;
    return true;
  }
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
      // A greyed Close does nothing, also when Alt+F4 asks for it.
      if ((wParam & 0xFFF0) == SC_CLOSE && IsCloseGreyed()) {
        result = 0;
        return true;
      }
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
    case WM_CLOSE:
      // The dialog would turn it into Cancel; refuse it while Close is greyed.
      if (IsCloseGreyed()) {
        result = 0;
        return true;
      }
      return false;
    case WM_DESTROY:
      m_toolTip.Destroy();
      return false;
    default:
      break;
  }
  return CDialog::OnMessage(msg, wParam, lParam, result);
}

void CGeneratorDlg::OnOK() {
  m_bBusy = true;
  m_nProgressPercent = kNoProgress;
  taravel::RunGenerate(*this);
  m_bBusy = false;
}

bool CGeneratorDlg::UpdateData(bool save) {
  const bool ok = CDialog::UpdateData(save);
  // The Generate command clears "left window" when memory is short: the
  // window stops being topmost with its box.
  if (ok && !save && !m_bLeftWindow && IsTopmost()) SetTopmost();
  return ok;
}

bool CGeneratorDlg::IsCloseGreyed() const {
  HMENU systemMenu = m_hWnd ? ::GetSystemMenu(m_hWnd, FALSE) : nullptr;
  if (!systemMenu) return false;
  const UINT state = ::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_GRAYED) != 0;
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

bool CGeneratorDlg::IsTopmost() const {
  return (::GetWindowLongA(m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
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

void CGeneratorDlg::EmptyOutput() {
  HWND old = m_editOutput.m_hWnd;
  if (!old) return;
  GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  const LRESULT length =
      ::SendMessageA(old, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0);
  if (length < kOutputRemakeChars) {
    m_editOutput.SetWindowText("");
    return;
  }
  // Everything that makes the control what it is, for its successor.
  const DWORD style = static_cast<DWORD>(::GetWindowLongA(old, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongA(old, GWL_EXSTYLE));
  RECT rect;
  ::GetWindowRect(old, &rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  const HWND previous = ::GetWindow(old, GW_HWNDPREV);  // the tab order
  const bool focused = ::GetFocus() == old;
  const LRESULT eventMask = ::SendMessageA(old, EM_GETEVENTMASK, 0, 0);
  CHARFORMATA format{};
  m_editOutput.GetDefaultCharFormat(format);
  const std::string tip = m_toolTip.GetText(old);

  m_toolTip.DelTool(old);
  ::DestroyWindow(old);  // detaches m_editOutput
  const HWND edit = ::CreateWindowExA(exStyle, "RichEdit20A", "", style, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_OUTPUT)),
                                      ::GetModuleHandleA(nullptr), nullptr);
  if (!edit) return;
  ::SetWindowPos(edit, previous ? previous : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SendMessageA(edit, WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
  ::SendMessageA(edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  ::SendMessageA(edit, EM_SETEVENTMASK, 0, eventMask);
  m_editOutput.SubclassWindow(edit);
  m_editOutput.LimitText(kOutputTextLimit);
  m_toolTip.AddTool(edit, tip.c_str());
  if (focused) ::SetFocus(edit);
}

void CGeneratorDlg::SetOutputText(const char* text) {
  EmptyOutput();
  const size_t length = std::strlen(text);
  if (length > s_nLeftWindowMaxChars && text[0] >= '0' && text[0] <= '9') {
    char message[320];
    char shown[32];
    std::snprintf(shown, sizeof shown, "%s", taravel::FormatThousands(s_nLeftWindowMaxChars));
    std::snprintf(message, sizeof message,
                  "\r\n\r\n\tThe listing has %s characters: too long for this window,"
                  "\r\n\twhich shows at most %s.\r\n\r\n\tTick \"text file\" to get it in "
                  "a file.",
                  taravel::FormatThousands(static_cast<uint32_t>(length)), shown);
    m_editOutput.SetWindowText(message);
    return;
  }
  if (taravel::IsListingText(text, length)) {
    FillListing(text, length);
  } else {
    m_editOutput.SetWindowText(text);
  }
}

void CGeneratorDlg::FillListing(const char* text, size_t length) {
  const HWND edit = m_editOutput.m_hWnd;
  CHARFORMATA format{};
  m_editOutput.GetDefaultCharFormat(format);
  taravel::ListingMetrics metrics = taravel::MeasureListing(edit, format, false);
  const bool scrollBar = taravel::ListingOverflows(edit, metrics, length);
  metrics = taravel::MeasureListing(edit, format, scrollBar);
  ::SendMessageA(edit, EM_SETUNDOLIMIT, 0, 0);
  // A long fill counts up in the caption of the "Output" group, which gets
  // its text back when the fill is done.
  const std::string caption = win::GetWindowTextOf(GetDlgItem(IDC_OUTPUT_GROUP));
  m_nProgressPercent = kNoProgress;
  taravel::StreamListing(edit, text, length, metrics, [this](size_t done, size_t total) {
    OnRequestStep({taravel::RequestStage::FillingWindow, done, total});
  });
  if (m_nProgressPercent != kNoProgress) SetItemText(IDC_OUTPUT_GROUP, caption.c_str());
}

bool CGeneratorDlg::OnOutputFontChosen(const CHARFORMATA& change) {
  const HWND edit = m_editOutput.m_hWnd;
  CHARRANGE selection{};
  m_editOutput.GetSel(selection);
  GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  const LRESULT length =
      ::SendMessageA(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0);
  // Only a font for the whole text changes every line's width alike.
  if (m_bBusy || selection.cpMin != 0 || (selection.cpMax != -1 && selection.cpMax < length))
    return false;
  std::string text = taravel::ReadListingBack(edit);
  if (!taravel::IsListingText(text.data(), text.size())) return false;
  m_bBusy = true;
  EnableClose(false);
  // The listing goes with the old control as it is, and the chosen font
  // becomes the new one's own, for this text and the next: it is laid out
  // once, in the new font, and never reformatted in place.
  EmptyOutput();
  CHARFORMATA format = change;
  format.cbSize = sizeof format;
  ::SendMessageA(m_editOutput.m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT,
                 reinterpret_cast<LPARAM>(&format));
  FillListing(text.data(), text.size());
  m_editOutput.SetSel(0, -1);
  EnableClose(true);
  m_bBusy = false;
  return true;
}

void CGeneratorDlg::EnableGenerate(bool enable) {
  ::EnableWindow(GetDlgItem(IDOK), enable ? TRUE : FALSE);
}

void CGeneratorDlg::FocusGenerate() {
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDOK)), TRUE);
}

void CGeneratorDlg::EnableClose(bool enable) {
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

void CGeneratorDlg::OnRequestStep(const taravel::RequestStep& step) {
  if (step.done != 0) ShowProgress(step.done, step.total);
}

void CGeneratorDlg::ShowProgress(uint64_t done, uint64_t total) {
  const unsigned percent =
      total == 0 || done >= total ? 100u : static_cast<unsigned>(done * 100 / total);
  if (percent != m_nProgressPercent) {
    m_nProgressPercent = percent;
    char text[32];
    std::snprintf(text, sizeof text, "Output: %u%%", percent);
    SetItemText(IDC_OUTPUT_GROUP, text);
  }
  const DWORD now = ::GetTickCount();
  if (now - m_dwLastPump < kPumpIntervalMs) return;
  m_dwLastPump = now;
  PaintAndRunTimers();
}

uint64_t CGeneratorDlg::LeftWindowFillBytes(uint32_t chars) const {
  if (chars > s_nLeftWindowMaxChars) return 0;  // a message is shown instead
  // Measured under Wine: the rich edit needs about 28 bytes per character
  // and 2.4 KB per paragraph, and the fill makes one paragraph of each
  // line. Lines are counted with the widest character of the window's
  // font, so the figure errs on the high side.
  uint64_t charsPerLine = 60;
  if (m_editOutput.m_hWnd) {
    CHARFORMATA format{};
    m_editOutput.GetDefaultCharFormat(format);
    const taravel::ListingMetrics metrics =
        taravel::MeasureListing(m_editOutput.m_hWnd, format, true);
    int widest = metrics.space;
    for (int width : metrics.digit)
      widest = std::max(widest, width);
    charsPerLine = static_cast<uint64_t>(std::max(metrics.lineWidth / widest, 1));
  }
  const uint64_t lines = chars / charsPerLine + 1;
  return uint64_t{30} * chars + uint64_t{2500} * lines;
}
