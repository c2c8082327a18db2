// The large-number window (see large_prime_dlg.h): binding Veltrum.dll on
// first use, the message handlers, the worker thread that runs one command
// (Enter, Random, Previous, Next) at a time, and the display of its result
// and its time.
#include "largenum/large_prime_dlg.h"

#include <cstdio>
#include <string>

#include "largenum/big_number_library.h"
#include "res/resource.h"
#include "win32/help_loader.h"

const unsigned CLargePrimeDlg::RandomSizes[12] = {32,  48,  64,  96,  128,  192,
                                                  256, 384, 512, 768, 1024, 1536};
int CLargePrimeDlg::s_nextSize = 6;  // 256 bits
bool CLargePrimeDlg::s_attachTried = false;

const char CLargePrimeDlg::kDownloadAddress[] = "https://taravel.example.org/veltrum";
const char CLargePrimeDlg::kPromptText[] = "\n\tPlease input an integer ...";
const char CLargePrimeDlg::kMissingLibraryText[] =
    "\n    Veltrum.dll V6.x or laster vesion is required!\n\n\n    Please download it from site: ";

bool (*CLargePrimeDlg::s_pfnLoadLibrary)(const char*) = taravel::LoadBigNumberLibrary;
HANDLE(WINAPI* CLargePrimeDlg::s_pfnCreateThread)
(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) = ::CreateThread;
BOOL(WINAPI* CLargePrimeDlg::s_pfnMessageBeep)(UINT) = ::MessageBeep;

namespace {

const char kLibraryPrefix[] = "../../Veltrum/";
const char kHelpFile[] = "Veltrum.chm";
constexpr UINT kHelpContext = 15;  // HH_HELP_CONTEXT
constexpr DWORD_PTR kHelpTopic = 12310;
// Change, drag-drop-done and key events; only the key events are handled.
constexpr DWORD kEventMask = 0x10011;
// Enter keeps the leading 1024 digits of what it reads.
constexpr unsigned kMaxDigits = 1024;

// Characters of the grouped text (code 8) of a number of `digits` digits as
// the rich edit counts them: groups of five digits with one separator
// between two groups, a space or a line break (which the control counts as
// one character).
constexpr LONG GroupedTextLength(unsigned digits) {
  return static_cast<LONG>(digits + (digits + 4) / 5 - 1);
}
static_assert(GroupedTextLength(1) == 1 && GroupedTextLength(5) == 5 && GroupedTextLength(6) == 7 &&
                  GroupedTextLength(25) == 29 && GroupedTextLength(26) == 31 &&
                  GroupedTextLength(1024) == 1228,
              "grouped text lengths");

// The number window's limit holds the longest text the window shows: a
// number of 1025 digits (a step up from the largest 1024-digit number),
// and one character more for a sign. A rich edit that is given a text
// longer than its limit keeps it but then refuses every typed character,
// so a limit of 1024 would lock results of 854 digits or more against
// editing.
constexpr LONG kNumberTextLimit = GroupedTextLength(kMaxDigits + 1) + 1;  // 1230

constexpr UINT_PTR kMissingTimer = 1;  // disables the buttons after the failure
constexpr UINT kMissingDelay = 100;
constexpr UINT_PTR kStopwatchTimer = 2;
constexpr UINT kStopwatchPeriod = 512;
constexpr int kTimerTextCode = 3;  // seconds with six decimals
constexpr int kNumberTextCode = 8;
constexpr int kDeltaTextCode = 12;
// The worker's requests to the user-interface thread: lParam points to the
// action to run.
constexpr UINT kMsgUiAction = WM_APP + 0x5A;

const taravel::BigNumberLibrary& Lib() {
  return taravel::BoundBigNumberLibrary();
}

// Veltrum.chm beside the loaded library, where it is shipped; the bare name
// (the HTML Help engine's own search) when there is no library or no file.
std::string HelpFilePath() {
  HMODULE module = nullptr;
  if (Lib().VL_getVerA &&
      ::GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(Lib().VL_getVerA), &module)) {
    char path[MAX_PATH] = "";
    const DWORD length = ::GetModuleFileNameA(module, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      std::string file(path, length);
      file.erase(file.find_last_of("\\/") + 1);
      file += kHelpFile;
      if (::GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) return file;
    }
  }
  return kHelpFile;
}

}  // namespace

// The prompt and the missing-library text fit the number window's limit too
// (their line breaks count one character each).
static_assert(sizeof CLargePrimeDlg::kPromptText - 1 <= kNumberTextLimit &&
                  sizeof CLargePrimeDlg::kMissingLibraryText +
                          sizeof CLargePrimeDlg::kDownloadAddress - 2 <=
                      kNumberTextLimit,
              "the texts of the number window fit its limit");

CLargePrimeDlg::CLargePrimeDlg() : CDialog(IDD_LARGE_PRIME), m_nStepButton(IDC_LP_NEXT) {
  m_hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CLargePrimeDlg::~CLargePrimeDlg() {
  ReleaseLibrary();
  DestroyWindow();
  if (m_hJoin) ::CloseHandle(m_hJoin);
}

bool CLargePrimeDlg::DoDataExchange(win::CDataExchange& dx) {
  dx.Control(IDC_LP_NUMBER, m_edit);
  return true;
}

BOOL CLargePrimeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // No taskbar button of its own.
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE,
                   ::GetWindowLongA(m_hWnd, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_APPWINDOW));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  ToggleShow();  // starts minimized; the first "&More ..." restores it
  m_edit.LimitText(kNumberTextLimit);
  m_edit.SetEventMask(kEventMask);
  m_edit.SetFilterFlags(NE_BEEP | NE_PLACEHOLDER);
  AttachLibrary();
  return TRUE;
}

void CLargePrimeDlg::ToggleShow() {
  SendMessage(WM_SYSCOMMAND, m_bHidden ? SC_RESTORE : SC_MINIMIZE, 0);
}

bool CLargePrimeDlg::AttachLibrary() {
  if (m_bAttached) return true;
  m_bAttached = s_pfnLoadLibrary(kLibraryPrefix) ? 1 : 0;
  if (m_bAttached) {
    m_edit.SetWindowText(kPromptText);
    char title[160];
    std::snprintf(title, sizeof title, "Taravel - %s", Lib().VL_getVerA());
    SetWindowText(title);
    m_edit.SendMessage(EM_SETREADONLY, FALSE);
    ::EnableWindow(GetDlgItem(IDC_LP_ENTER), TRUE);
    ::EnableWindow(GetDlgItem(IDC_LP_RANDOM), TRUE);
    if (s_attachTried) {
      SetDefaultButton(IDC_LP_RANDOM);
      FocusControl(GetDlgItem(IDC_LP_RANDOM));
    }
    m_decNumber = Lib().VD_new();
    m_decDelta = Lib().VD_new();
    m_binDelta = Lib().VB_new();
    m_binPrevious = Lib().VB_new();
    m_binNumber = Lib().VB_new();
  } else {
    const std::string text = std::string(kMissingLibraryText) + kDownloadAddress;
    m_edit.SetWindowText(text.c_str());
    m_edit.SendMessage(EM_SETREADONLY, TRUE);
    SelectDownloadAddress();
    ::SetTimer(m_hWnd, kMissingTimer, kMissingDelay, nullptr);
  }
  s_attachTried = true;
  return m_bAttached != 0;
}

void CLargePrimeDlg::WaitForWorker() {
  if (!m_hJoin) return;
  // The worker still sends its messages to this thread: serve them while
  // waiting, but leave posted input in the queue.
  while (::MsgWaitForMultipleObjects(1, &m_hJoin, FALSE, INFINITE, QS_SENDMESSAGE) !=
         WAIT_OBJECT_0) {
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  ::CloseHandle(m_hJoin);
  m_hJoin = nullptr;
}

void CLargePrimeDlg::ReleaseLibrary() {
  m_bReleasing = true;
  WaitForWorker();
  m_bReleasing = false;
  if (!m_bAttached) return;
  if (m_decNumber) Lib().VD_delete(m_decNumber);
  if (m_decDelta) Lib().VD_delete(m_decDelta);
  if (m_binNumber) Lib().VB_delete(m_binNumber);
  if (m_binPrevious) Lib().VB_delete(m_binPrevious);
  if (m_binDelta) Lib().VB_delete(m_binDelta);
  m_decNumber = m_decDelta = nullptr;
  m_binNumber = m_binPrevious = m_binDelta = nullptr;
  taravel::UnloadBigNumberLibrary();
  m_bAttached = 0;
}

// ---------------------------------------------------------------------------
// Messages

bool CLargePrimeDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (HandleIconMessage(m_hIcon, msg, result)) return true;
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case IDC_LP_ENTER:
            OnCommandButton(kEnter);
            return true;
          case IDC_LP_RANDOM:
            OnCommandButton(kRandom);
            return true;
          case IDC_LP_PREVIOUS:
            OnCommandButton(kPrevious);
            return true;
          case IDC_LP_NEXT:
            OnCommandButton(kNext);
            return true;
          default:
            break;
        }
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == IDC_LP_NUMBER && header->code == EN_MSGFILTER) {
        OnMessageFilter(header, result);
        return true;
      }
      break;
    }
    case WM_SYSCOMMAND: {
      const UINT command = static_cast<UINT>(wParam & 0xFFF0);
      if (command != SC_MINIMIZE && command != SC_CLOSE && command != SC_RESTORE) return false;
      OnSysCommand(command);
      result = 0;
      return true;
    }
    case WM_TIMER:
      OnTimer(wParam);
      return false;  // default processing as well
    case WM_SETCURSOR:
      if (!m_bBusy) return false;
      ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
      result = TRUE;
      return true;
    case WM_HELP:
      OnHelp();
      result = TRUE;
      return true;
    case kMsgUiAction:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      result = 0;
      return true;
    default:
      break;
  }
  return CDialog::OnMessage(msg, wParam, lParam, result);
}

void CLargePrimeDlg::OnCommandButton(int32_t mode) {
  if (AttachLibrary() && !m_bBusy && !m_hThread) {
    m_nMode = mode;
    OnOK();
  }
}

void CLargePrimeDlg::OnOK() {
  if (m_hThread) return;
  ::SetTimer(m_hWnd, kStopwatchTimer, kStopwatchPeriod, nullptr);
  // The user-interface thread keeps a handle of its own for waiting: the
  // worker closes m_hThread when it ends. The worker cannot end before both
  // are stored, since it first waits for this thread to serve a message.
  if (m_hJoin) {
    ::CloseHandle(m_hJoin);
    m_hJoin = nullptr;
  }
  const HANDLE thread = s_pfnCreateThread(nullptr, 0, WorkerMain, this, 0, nullptr);
  if (!thread) {
    // No worker: no stopwatch, no busy state; the buttons stay as they were.
    ::KillTimer(m_hWnd, kStopwatchTimer);
    s_pfnMessageBeep(MB_OK);
    return;
  }
  m_hThread = thread;
  ::DuplicateHandle(::GetCurrentProcess(), thread, ::GetCurrentProcess(), &m_hJoin, SYNCHRONIZE,
                    FALSE, 0);
}

void CLargePrimeDlg::OnCancel() {
  // Esc hides the window as Close does; it is never destroyed by the user.
  SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CLargePrimeDlg::OnMessageFilter(NMHDR* notification, LRESULT& result) {
  switch (m_edit.FilterMessage(notification, &result)) {
    case FILTER_CHANGED:
      ::EnableWindow(GetDlgItem(IDC_LP_ENTER), TRUE);
      SetDefaultButton(IDC_LP_ENTER);  // the focus stays in the number window
      ::EnableWindow(GetDlgItem(IDC_LP_PREVIOUS), FALSE);
      ::EnableWindow(GetDlgItem(IDC_LP_NEXT), FALSE);
      ::SetDlgItemTextA(m_hWnd, IDC_LP_DELTA, "(delta)");
      break;
    case FILTER_ENTER:
      ::EnableWindow(GetDlgItem(IDC_LP_ENTER), TRUE);
      if (AttachLibrary() && !m_bBusy && !m_hThread) {
        m_nMode = kEnter;
        OnOK();
      }
      break;
    default:
      break;
  }
}

void CLargePrimeDlg::OnSysCommand(UINT command) {
  switch (command) {
    case SC_MINIMIZE:
      ::ShowWindow(m_hWnd, SW_MINIMIZE);
      m_bHidden = 1;
      break;
    case SC_CLOSE:
      ::ShowWindow(m_hWnd, SW_MINIMIZE);
      ::ShowWindow(m_hWnd, SW_HIDE);
      m_bHidden = 1;
      break;
    default:  // SC_RESTORE
      ::ShowWindow(m_hWnd, SW_SHOW);
      ::SetActiveWindow(m_hWnd);
      ::BringWindowToTop(m_hWnd);
      ::SetForegroundWindow(m_hWnd);
      ::ShowWindow(m_hWnd, SW_RESTORE);
      m_bHidden = 0;
      break;
  }
}

void CLargePrimeDlg::OnTimer(UINT_PTR id) {
  if (id == kMissingTimer) {
    ::KillTimer(m_hWnd, kMissingTimer);
    ::EnableWindow(GetDlgItem(IDC_LP_ENTER), FALSE);
    ::EnableWindow(GetDlgItem(IDC_LP_RANDOM), FALSE);
    FocusControl(m_edit.m_hWnd);
    // The dialog selects the whole text of a control it focuses: back to
    // the address, ready to be copied.
    SelectDownloadAddress();
  } else if (Lib().VL_getTimerStrA) {
    ::SetDlgItemTextA(m_hWnd, IDC_LP_STOPWATCH, Lib().VL_getTimerStrA(kTimerTextCode));
  }
}

void CLargePrimeDlg::OnHelp() {
  CallHtmlHelp(::GetDesktopWindow(), HelpFilePath().c_str(), kHelpContext, kHelpTopic);
}

void CLargePrimeDlg::SelectDownloadAddress() {
  // The rich edit control counts each line break as one character.
  m_edit.SetSel(static_cast<LONG>(sizeof kMissingLibraryText - 1), -1);
}

void CLargePrimeDlg::SetDefaultButton(int id) {
  SendMessage(DM_SETDEFID, static_cast<WPARAM>(id), 0);
}

void CLargePrimeDlg::FocusControl(HWND control) {
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// ---------------------------------------------------------------------------
// Worker

void CLargePrimeDlg::OnUiThread(const std::function<void()>& action) {
  ::SendMessageA(m_hWnd, kMsgUiAction, 0, reinterpret_cast<LPARAM>(&action));
}

DWORD WINAPI CLargePrimeDlg::WorkerMain(LPVOID param) {
  static_cast<CLargePrimeDlg*>(param)->RunWorker();
  return 0;
}

void CLargePrimeDlg::RunWorker() {
  m_bBusy = 1;
  // The wait cursor at once. This first message also holds the worker until
  // OnOK has stored the thread handle.
  OnUiThread([this] {
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The main dialog cannot be closed from its menu while a command runs.
    if (HMENU menu = ::GetSystemMenu(::GetWindow(m_hWnd, GW_OWNER), FALSE)) {
      ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    }
  });
  const char* stopwatch = Lib().VL_getTimerStrA(kTimerTextCode);
  OnUiThread([&] { ::SetDlgItemTextA(m_hWnd, IDC_LP_STOPWATCH, stopwatch); });

  switch (m_nMode) {
    case kEnter:
      RunEnter();
      break;
    case kRandom:
      RunRandom();
      break;
    case kPrevious:
      RunStep(false);
      break;
    default:
      RunStep(true);
      break;
  }

  OnUiThread([this] { ::KillTimer(m_hWnd, kStopwatchTimer); });
  Lib().VL_resetTimer(0, 1);
  m_bBusy = 0;
  OnUiThread([this] { OnCommandEnded(); });
  ::CloseHandle(m_hThread.exchange(nullptr));
}

void CLargePrimeDlg::OnCommandEnded() {
  SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (HMENU menu = ::GetSystemMenu(owner, FALSE)) {
    ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  }
  // While the main dialog is being closed, no window comes back.
  if (m_bReleasing || !owner) return;
  ::ShowWindow(owner, SW_SHOW);
  ::SetActiveWindow(owner);
  ::BringWindowToTop(owner);
  ::SetForegroundWindow(owner);
  ::ShowWindow(owner, SW_RESTORE);
  SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

void CLargePrimeDlg::RunEnter() {
  bool enabled = false;
  OnUiThread([&] { enabled = ::IsWindowEnabled(GetDlgItem(IDC_LP_ENTER)) != FALSE; });
  if (!enabled) return;
  std::string text;
  OnUiThread([&] {
    SetDefaultButton(IDC_LP_RANDOM);
    FocusControl(GetDlgItem(IDC_LP_RANDOM));
    ::EnableWindow(GetDlgItem(IDC_LP_ENTER), FALSE);
    text = m_edit.GetWindowText();
  });
  // Only the reading of the text is timed.
  Lib().VL_enableTimer(1);
  Lib().VL_resetTimer(0, 0);
  Lib().VD_set_strA(m_decNumber, text.c_str());
  Lib().VL_enableTimer(0);
  Lib().VD_abs(m_decNumber);
  const unsigned digits = Lib().VD_getDigits(m_decNumber);
  if (digits > kMaxDigits) Lib().VD_decRShift(m_decNumber, digits - kMaxDigits);  // leading digits
  Lib().VB_set_hi(m_binNumber, m_decNumber);
  ShowResult();
  Tail();
}

void CLargePrimeDlg::RunRandom() {
  OnUiThread([this] {
    SetDefaultButton(IDC_LP_RANDOM);
    FocusControl(GetDlgItem(IDC_LP_RANDOM));
    ::EnableWindow(GetDlgItem(IDC_LP_ENTER), FALSE);
    ::SetDlgItemTextA(m_hWnd, IDC_LP_STOPWATCH, "0.000000 s");
  });
  Lib().VL_enableTimer(1);
  Lib().VL_resetTimer(0, 0);
  Lib().VB_generatePrime(m_binNumber, RandomSizes[s_nextSize]);
  Lib().VL_enableTimer(0);
  Lib().VD_set_hx(m_decNumber, m_binNumber);
  ShowResult();
  s_nextSize = (s_nextSize + 1) % 12;
  char caption[32];
  std::snprintf(caption, sizeof caption, "&Rnd:%4ub", RandomSizes[s_nextSize]);
  OnUiThread([&] { ::SetDlgItemTextA(m_hWnd, IDC_LP_RANDOM, caption); });
  Tail();
}

void CLargePrimeDlg::RunStep(bool next) {
  m_nStepButton = next ? IDC_LP_NEXT : IDC_LP_PREVIOUS;
  OnUiThread([this] {
    ::EnableWindow(GetDlgItem(m_nStepButton), TRUE);
    SetDefaultButton(m_nStepButton);
    FocusControl(GetDlgItem(m_nStepButton));
    ::SetDlgItemTextA(m_hWnd, IDC_LP_STOPWATCH, "0.000000 s");
  });
  Lib().VB_swap(m_binNumber, m_binPrevious);  // the current number becomes the previous one
  Lib().VL_enableTimer(1);
  Lib().VL_resetTimer(0, 0);
  if (next) {
    Lib().VB_nextPrime(m_binNumber, m_binPrevious);
  } else {
    Lib().VB_previousPrime(m_binNumber, m_binPrevious);
  }
  Lib().VL_enableTimer(0);
  Lib().VB_sub(m_binDelta, m_binNumber, m_binPrevious);  // negative for a step down
  // The decimal number follows by the delta; no conversion of the whole
  // number.
  Lib().VD_set_hx(m_decDelta, m_binDelta);
  Lib().VD_add(m_decNumber, m_decNumber, m_decDelta);
  ShowResult();
}

void CLargePrimeDlg::ShowResult() {
  const char* stopwatch = Lib().VL_getTimerStrA(kTimerTextCode);
  char bits[32];
  char digits[32];
  std::snprintf(bits, sizeof bits, "%u bits", Lib().VB_getBits(m_binNumber));
  std::snprintf(digits, sizeof digits, "%u digits", Lib().VD_getDigits(m_decNumber));
  const char* delta = Lib().VD_getStrA(m_decDelta, kDeltaTextCode, 0);
  const char* number = Lib().VD_getStrA(m_decNumber, kNumberTextCode, 0);
  OnUiThread([&] {
    s_pfnMessageBeep(MB_OK);
    ::SetDlgItemTextA(m_hWnd, IDC_LP_STOPWATCH, stopwatch);
    ::SetDlgItemTextA(m_hWnd, IDC_LP_BITS, bits);
    ::SetDlgItemTextA(m_hWnd, IDC_LP_DIGITS, digits);
    ::SetDlgItemTextA(m_hWnd, IDC_LP_DELTA, delta);
    m_edit.SetWindowText(number);
    // The shown number is no placeholder: typing edits it.
    m_edit.SetFilterFlags(NE_BEEP);
  });
}

void CLargePrimeDlg::Tail() {
  OnUiThread([this] {
    ::SetDlgItemTextA(m_hWnd, IDC_LP_DELTA, "(delta)");
    ::EnableWindow(GetDlgItem(IDC_LP_PREVIOUS), TRUE);
    ::EnableWindow(GetDlgItem(IDC_LP_NEXT), TRUE);
    // Enter next repeats the last step direction.
    SetDefaultButton(m_nStepButton);
    FocusControl(GetDlgItem(m_nStepButton));
  });
}
