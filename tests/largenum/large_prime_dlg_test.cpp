// The large-number window, opened from the main dialog by "&More ..." and
// driven by window messages, with the real Veltrum.dll (the build puts it
// beside this test) or with the library missing.
#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <cstring>
#include <set>
#include <string>

#include "largenum/big_number_library.h"
#include "largenum/large_prime_dlg.h"
#include "res/resource.h"
#include "tests/win32/gui_test_support.h"
#include "win32/help_loader.h"
#include "window/generator_dlg.h"

namespace {

using guitest::PumpMessages;
using guitest::WindowText;

int s_beeps = 0;
BOOL WINAPI CountBeep(UINT) {
  ++s_beeps;
  return TRUE;
}

// The library looked for in an empty folder only: it is missing.
bool LoadFromNowhere(const char* prefix) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"taravel-no-veltrum\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return taravel::LoadBigNumberLibraryFrom(folder.c_str(), prefix);
}

HANDLE WINAPI FailCreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                               LPDWORD) {
  ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

std::set<DWORD> ProcessThreads() {
  std::set<DWORD> ids;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more;
       more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
  }
  ::CloseHandle(snapshot);
  return ids;
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string plain;
  for (char c : text) {
    if (c != '\r') plain += c;
  }
  return plain;
}

std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// The length of a rich edit's text as the control counts it: a line break
// is one character.
LONG RichEditLength(HWND edit) {
  GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  return static_cast<LONG>(
      ::SendMessageA(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
}

class LargePrimeDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_beeps = 0;
    CLargePrimeDlg::s_nextSize = 6;
    CLargePrimeDlg::s_attachTried = false;
    CLargePrimeDlg::s_pfnMessageBeep = CountBeep;
    ASSERT_TRUE(main.Create(nullptr)) << ::GetLastError();
    ::SetForegroundWindow(main.m_hWnd);
    Pump();
  }
  void TearDown() override {
    main.DestroyWindow();
    Pump();
    CLargePrimeDlg::s_pfnLoadLibrary = taravel::LoadBigNumberLibrary;
    CLargePrimeDlg::s_pfnCreateThread = ::CreateThread;
    CLargePrimeDlg::s_pfnMessageBeep = ::MessageBeep;
  }

  void Pump(DWORD ms = 20) {
    PumpMessages(ms, [this](MSG* msg) { return main.m_hWnd && main.PreTranslateMessage(msg); });
  }
  void More() {
    main.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MORE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(main.GetDlgItem(IDC_MORE)));
    Pump();
  }
  CLargePrimeDlg& Large() { return *main.m_pLargePrimeDlg; }
  HWND Item(int id) { return Large().GetDlgItem(id); }
  std::string Text(int id) { return WindowText(Item(id)); }
  bool Enabled(int id) { return ::IsWindowEnabled(Item(id)) != FALSE; }
  int DefaultButton() { return LOWORD(Large().SendMessage(DM_GETDEFID)); }
  // The click of a button, as the button reports it; the command starts at
  // once, its worker needs the message loop.
  void Click(int id) {
    Large().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  // Pumps until the running command has ended.
  void WaitIdle(DWORD limitMs = 60000) {
    const DWORD start = ::GetTickCount();
    do {
      Pump(5);
    } while ((Large().m_hThread.load() || Large().m_bBusy) && ::GetTickCount() - start < limitMs);
    ASSERT_EQ(Large().m_hThread.load(), nullptr) << "the command did not end";
  }
  void RunCommand(int id) {
    Click(id);
    WaitIdle();
  }
  std::string Number() { return WithoutCarriageReturns(Large().m_edit.GetWindowText()); }
  // Replaces the number window's text as a paste over a full selection does.
  void Paste(const std::string& text) {
    ASSERT_TRUE(::OpenClipboard(main.m_hWnd));
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(memory), text.c_str(), text.size() + 1);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_TEXT, memory);
    ::CloseClipboard();
    Large().m_edit.SetSel(0, -1);
    Large().m_edit.SendMessage(WM_COMMAND, ID_NE_PASTE);
  }
  // Types text into the number window, key by key, through the filter.
  void Type(const char* text) {
    ::SetFocus(Large().m_edit.m_hWnd);
    for (const char* p = text; *p; ++p) {
      ::PostMessageA(Large().m_edit.m_hWnd, WM_CHAR, static_cast<WPARAM>(*p), 1);
    }
    Pump();
  }
  void PressEnterInNumberWindow() {
    ::SetFocus(Large().m_edit.m_hWnd);
    ::PostMessageA(Large().m_edit.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(Large().m_edit.m_hWnd, WM_KEYUP, VK_RETURN, 0xC0000001);
    Pump();
  }
  // A key pressed and released on the keyboard, into the focused window of
  // the foreground window.
  void PressKey(WORD key) {
    ASSERT_EQ(guitest::PressKey(key), 2u);
    Pump();
  }
  void EnterNumber(const std::string& text) {
    Paste(text);
    ::EnableWindow(Item(IDC_LP_ENTER), TRUE);
    RunCommand(IDC_LP_ENTER);
  }

  CGeneratorDlg main;
};

TEST_F(LargePrimeDlgTest, MoreOpensTheWindowRestoredAndActiveThenTogglesIt) {
  More();
  ASSERT_NE(main.m_pLargePrimeDlg, nullptr);
  const HWND large = Large().m_hWnd;
  EXPECT_TRUE(::IsWindowVisible(large));
  EXPECT_FALSE(::IsIconic(large));
  EXPECT_EQ(::GetActiveWindow(), large);
  EXPECT_EQ(::GetWindow(large, GW_OWNER), main.m_hWnd);
  EXPECT_EQ(::GetWindowLongA(large, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(Number(), "\n\tPlease input an integer ...");
  ASSERT_NE(taravel::BoundBigNumberLibrary().VL_getVerA, nullptr);
  EXPECT_EQ(WindowText(large),
            std::string("Taravel - ") + taravel::BoundBigNumberLibrary().VL_getVerA());
  EXPECT_EQ(std::string(taravel::BoundBigNumberLibrary().VL_getVerA()).rfind("Veltrum V6.", 0), 0u);
  EXPECT_TRUE(Enabled(IDC_LP_ENTER));
  EXPECT_TRUE(Enabled(IDC_LP_RANDOM));
  EXPECT_FALSE(Enabled(IDC_LP_PREVIOUS));
  EXPECT_FALSE(Enabled(IDC_LP_NEXT));
  EXPECT_EQ(Text(IDC_LP_RANDOM), "&Rnd: 256b");
  EXPECT_EQ(Large().m_edit.m_nFilterFlags, NE_BEEP | NE_PLACEHOLDER);
  const auto icon = reinterpret_cast<LRESULT>(Large().m_hIcon);
  ASSERT_NE(icon, 0);
  EXPECT_EQ(Large().SendMessage(WM_QUERYDRAGICON), icon);
  EXPECT_EQ(Large().SendMessage(WM_GETICON, ICON_BIG), icon);
  EXPECT_EQ(Large().SendMessage(WM_GETICON, ICON_SMALL), icon);

  More();
  EXPECT_TRUE(::IsIconic(large));
  More();
  EXPECT_FALSE(::IsIconic(large));
  EXPECT_TRUE(::IsWindowVisible(large));
  EXPECT_EQ(main.m_pLargePrimeDlg->m_hWnd, large);  // one window for good
}

TEST_F(LargePrimeDlgTest, TypedSevenAndEnterShowsItsSize) {
  More();
  Type("7");
  EXPECT_EQ(Number(), "7");
  EXPECT_EQ(DefaultButton(), IDC_LP_ENTER);
  PressEnterInNumberWindow();
  WaitIdle();
  EXPECT_EQ(DigitsOf(Number()), "7");
  EXPECT_EQ(Text(IDC_LP_BITS), "3 bits");
  EXPECT_EQ(Text(IDC_LP_DIGITS), "1 digits");
  EXPECT_EQ(Text(IDC_LP_DELTA), "(delta)");
  EXPECT_FALSE(Enabled(IDC_LP_ENTER));
  EXPECT_TRUE(Enabled(IDC_LP_RANDOM));
  EXPECT_TRUE(Enabled(IDC_LP_PREVIOUS));
  EXPECT_TRUE(Enabled(IDC_LP_NEXT));
  EXPECT_EQ(DefaultButton(), IDC_LP_NEXT);
  EXPECT_EQ(::GetFocus(), Item(IDC_LP_NEXT));
  EXPECT_EQ(Large().m_edit.m_nFilterFlags, NE_BEEP);
  EXPECT_EQ(s_beeps, 1);  // the result's beep
  EXPECT_NE(Text(IDC_LP_STOPWATCH).find(" s"), std::string::npos);

  // An edit of the shown number makes Enter the default again and drops
  // the step buttons.
  Type("1");
  EXPECT_EQ(DigitsOf(Number()), "17");  // typed at the caret, at the start
  EXPECT_TRUE(Enabled(IDC_LP_ENTER));
  EXPECT_EQ(DefaultButton(), IDC_LP_ENTER);
  EXPECT_FALSE(Enabled(IDC_LP_PREVIOUS));
  EXPECT_FALSE(Enabled(IDC_LP_NEXT));
}

TEST_F(LargePrimeDlgTest, RandomPrimesWalkThroughTheSizes) {
  More();
  struct Step {
    int index;  // s_nextSize before the press, -1 to keep it
    const char* bits;
    const char* caption;
  };
  const Step steps[] = {
      {-1, "256 bits", "&Rnd: 384b"}, {-1, "384 bits", "&Rnd: 512b"},
      {-1, "512 bits", "&Rnd: 768b"}, {11, "1536 bits", "&Rnd:  32b"},
      {-1, "32 bits", "&Rnd:  48b"},
  };
  for (const Step& step : steps) {
    if (step.index >= 0) CLargePrimeDlg::s_nextSize = step.index;
    RunCommand(IDC_LP_RANDOM);
    EXPECT_EQ(Text(IDC_LP_BITS), step.bits);
    EXPECT_EQ(Text(IDC_LP_RANDOM), step.caption);
    const std::string digits = DigitsOf(Number());
    EXPECT_EQ(Text(IDC_LP_DIGITS), std::to_string(digits.size()) + " digits");
    EXPECT_NE(digits.back() % 2, 0) << digits;  // odd, as a prime of this size
    EXPECT_EQ(DefaultButton(), IDC_LP_NEXT);
    EXPECT_TRUE(Enabled(IDC_LP_NEXT));
  }
  // The 32-bit one is a prime.
  const unsigned long long value = std::stoull(DigitsOf(Number()));
  for (unsigned long long d = 3; d * d <= value; d += 2)
    ASSERT_NE(value % d, 0u) << value;
}

TEST_F(LargePrimeDlgTest, NextThenPreviousReturnsToTheSamePrime) {
  More();
  EnterNumber("1000000007");
  RunCommand(IDC_LP_NEXT);
  EXPECT_EQ(DigitsOf(Number()), "1000000009");
  EXPECT_EQ(Text(IDC_LP_DELTA), "+2");
  EXPECT_EQ(DefaultButton(), IDC_LP_NEXT);

  RunCommand(IDC_LP_PREVIOUS);
  EXPECT_EQ(DigitsOf(Number()), "1000000007");
  EXPECT_EQ(Text(IDC_LP_DELTA), "-2");
  EXPECT_EQ(Text(IDC_LP_BITS), "30 bits");
  EXPECT_EQ(Text(IDC_LP_DIGITS), "10 digits");
  EXPECT_EQ(DefaultButton(), IDC_LP_PREVIOUS);
  EXPECT_EQ(::GetFocus(), Item(IDC_LP_PREVIOUS));

  // A larger gap: the primes around 10^20 (gap 39 above 10^20 + 39, 10^20 + 129).
  EnterNumber("100000000000000000039");
  RunCommand(IDC_LP_NEXT);
  EXPECT_EQ(DigitsOf(Number()), "100000000000000000129");
  EXPECT_EQ(Text(IDC_LP_DELTA), "+90");
  RunCommand(IDC_LP_PREVIOUS);
  EXPECT_EQ(DigitsOf(Number()), "100000000000000000039");
  EXPECT_EQ(Text(IDC_LP_DELTA), "-90");
  // Enter repeats the last direction: the previous step stays default and
  // focused, and the Enter key (through the main dialog's message loop)
  // steps down again.
  EXPECT_EQ(DefaultButton(), IDC_LP_PREVIOUS);
  ASSERT_EQ(::GetFocus(), Item(IDC_LP_PREVIOUS));
  ::PostMessageA(Item(IDC_LP_PREVIOUS), WM_KEYDOWN, VK_RETURN, 1);
  ::PostMessageA(Item(IDC_LP_PREVIOUS), WM_KEYUP, VK_RETURN, 0xC0000001);
  Pump();
  WaitIdle();
  EXPECT_EQ(DigitsOf(Number()), "99999999999999999989");
  EXPECT_EQ(Text(IDC_LP_DELTA), "-50");
  EXPECT_EQ(Text(IDC_LP_DIGITS), "20 digits");
}

TEST_F(LargePrimeDlgTest, EnterReadsTheAbsoluteValueAndAtMost1024Digits) {
  More();
  struct Case {
    std::string pasted;
    std::string shown;  // digits only
    const char* digits;
  };
  const std::string many = std::string("98765") + std::string(1025, '3');  // 1030 digits
  const Case cases[] = {
      {"-12345678901234567890", "12345678901234567890", "20 digits"},
      {"  -1 234,567\r\n890", "1234567890", "10 digits"},
      {"-" + many, many.substr(0, 1024), "1024 digits"},
  };
  for (const Case& c : cases) {
    EnterNumber(c.pasted);
    EXPECT_EQ(DigitsOf(Number()), c.shown);
    EXPECT_EQ(Number().find('-'), std::string::npos);
    EXPECT_EQ(Text(IDC_LP_DIGITS), c.digits);
  }
  EXPECT_EQ(Text(IDC_LP_BITS), "3402 bits");
}

// A 1024-digit result fills the number window with 1,228 characters (a line
// break counts as one). A rich edit keeps a text set beyond its limit and
// then refuses every typed character: the limit set when the window opens
// must hold the longest text it shows. Wine instead raises the limit to the
// byte length of a longer text (1,268 bytes with CR LF here), which hides
// the fault: the limit is read before any text is set, and the overtyping
// below shows the path end to end.
TEST_F(LargePrimeDlgTest, LongResultsFitTheLimitAndCanBeOvertyped) {
  More();
  const HWND edit = Large().m_edit.m_hWnd;
  const LONG limit = static_cast<LONG>(::SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));

  std::string digits;
  for (int i = 0; i < 1024; ++i)
    digits += static_cast<char>('1' + (i * 7) % 9);
  EnterNumber(digits);
  ASSERT_EQ(Text(IDC_LP_DIGITS), "1024 digits");
  ASSERT_EQ(DigitsOf(Number()), digits);
  const LONG shown = RichEditLength(edit);
  EXPECT_EQ(shown, static_cast<LONG>(Number().size()));  // line breaks as one character
  EXPECT_EQ(shown, 1024 + 204);                          // 205 groups, 41 lines
  EXPECT_GE(limit, shown);

  // A step up from the largest 1024-digit number shows 1025 digits; a sign
  // would take one character more. Their texts, from the library itself,
  // fit the limit too.
  const taravel::BigNumberLibrary& lib = taravel::BoundBigNumberLibrary();
  DecimalInteger longest = lib.VD_new();
  std::string power(1025, '0');  // 10^1024
  power[0] = '1';
  std::string negative(1026, '0');  // -10^1024
  negative[0] = '-';
  negative[1] = '1';
  for (const std::string& text : {power, negative}) {
    lib.VD_set_strA(longest, text.c_str());
    const std::string grouped = WithoutCarriageReturns(lib.VD_getStrA(longest, 8, 0));
    EXPECT_EQ(DigitsOf(grouped).size(), 1025u);
    EXPECT_GE(limit, static_cast<LONG>(grouped.size())) << text.substr(0, 2);
  }
  lib.VD_delete(longest);

  // Overtype the last digit with real key presses, then Enter: the window
  // and the library read the new number.
  ::SetForegroundWindow(Large().m_hWnd);
  ::SetFocus(edit);
  Large().m_edit.SetSel(shown - 1, shown);
  const char typed = digits.back() == '5' ? '6' : '5';
  digits.back() = typed;
  PressKey(static_cast<WORD>(typed));
  EXPECT_EQ(DigitsOf(Number()), digits);
  EXPECT_EQ(RichEditLength(edit), shown);
  EXPECT_TRUE(Enabled(IDC_LP_ENTER));
  EXPECT_EQ(DefaultButton(), IDC_LP_ENTER);
  EXPECT_FALSE(Enabled(IDC_LP_NEXT));
  PressKey(VK_RETURN);
  WaitIdle();
  EXPECT_EQ(Text(IDC_LP_DIGITS), "1024 digits");
  EXPECT_EQ(DigitsOf(Number()), digits);
  EXPECT_EQ(std::string(lib.VD_getStrA(Large().m_decNumber, 0, 0)), digits);
}

TEST_F(LargePrimeDlgTest, CommandsWhileOneRunsAreIgnored) {
  More();
  EnterNumber("1" + std::string(299, '0'));
  Click(IDC_LP_NEXT);
  // Without pumping the worker cannot end: these clicks meet a running
  // command whatever it has reached.
  Click(IDC_LP_RANDOM);
  Click(IDC_LP_PREVIOUS);
  Click(IDC_LP_ENTER);
  WaitIdle();
  EXPECT_EQ(Text(IDC_LP_RANDOM), "&Rnd: 256b");  // no random prime was drawn
  EXPECT_EQ(CLargePrimeDlg::s_nextSize, 6);
  EXPECT_EQ(Text(IDC_LP_DELTA).substr(0, 1), "+");  // one step up, no step down
  EXPECT_EQ(Text(IDC_LP_DIGITS), "300 digits");
  EXPECT_EQ(s_beeps, 2);  // the entered number and the next prime
}

TEST_F(LargePrimeDlgTest, CloseAndMinimizeHideMoreAndRestoreShow) {
  More();
  const HWND large = Large().m_hWnd;
  Large().SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_FALSE(::IsWindowVisible(large));
  EXPECT_TRUE(::IsWindow(large));
  EXPECT_EQ(Large().m_bHidden, 1);
  More();
  EXPECT_TRUE(::IsWindowVisible(large));
  EXPECT_FALSE(::IsIconic(large));
  EXPECT_EQ(Large().m_bHidden, 0);

  Large().SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(::IsIconic(large));
  Large().SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(::IsIconic(large));
  EXPECT_EQ(::GetActiveWindow(), large);

  // Esc hides it as Close does.
  Large().SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(::IsWindowVisible(large));
  More();
  EXPECT_TRUE(::IsWindowVisible(large));
}

TEST_F(LargePrimeDlgTest, MissingLibraryShowsWhereToGetItAndRetries) {
  CLargePrimeDlg::s_pfnLoadLibrary = LoadFromNowhere;
  More();
  const std::string expected = std::string(
                                   "\n    Veltrum.dll V6.x or laster vesion is required!\n\n\n"
                                   "    Please download it from site: ") +
                               CLargePrimeDlg::kDownloadAddress;
  EXPECT_EQ(Number(), expected);
  EXPECT_EQ(std::string(CLargePrimeDlg::kDownloadAddress), "https://taravel.example.org/veltrum");
  EXPECT_NE(Large().m_edit.GetStyle() & ES_READONLY, 0u);
  char selected[128] = "";
  Large().m_edit.SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected));
  EXPECT_STREQ(selected, CLargePrimeDlg::kDownloadAddress);
  EXPECT_EQ(WindowText(Large().m_hWnd), "Taravel - Veltrum V6.x");
  EXPECT_TRUE(Enabled(IDC_LP_ENTER));  // until the 100 ms have passed
  Pump(250);
  EXPECT_FALSE(Enabled(IDC_LP_ENTER));
  EXPECT_FALSE(Enabled(IDC_LP_RANDOM));
  EXPECT_EQ(::GetFocus(), Large().m_edit.m_hWnd);
  selected[0] = '\0';  // still only the address, now with the focus
  Large().m_edit.SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected));
  EXPECT_STREQ(selected, CLargePrimeDlg::kDownloadAddress);

  // Enter in the number window tries again, and still fails.
  PressEnterInNumberWindow();
  Pump(250);
  EXPECT_EQ(Large().m_hThread.load(), nullptr);
  EXPECT_EQ(Large().m_bAttached, 0);
  EXPECT_EQ(Number(), expected);

  // Once the library is there, a command attaches it and runs.
  CLargePrimeDlg::s_pfnLoadLibrary = taravel::LoadBigNumberLibrary;
  RunCommand(IDC_LP_RANDOM);
  EXPECT_EQ(Large().m_bAttached, 1);
  EXPECT_EQ(WindowText(Large().m_hWnd),
            std::string("Taravel - ") + taravel::BoundBigNumberLibrary().VL_getVerA());
  EXPECT_EQ(Large().m_edit.GetStyle() & ES_READONLY, 0u);
  EXPECT_EQ(Text(IDC_LP_BITS), "256 bits");
  EXPECT_TRUE(Enabled(IDC_LP_RANDOM));
}

TEST_F(LargePrimeDlgTest, AWorkerThatCannotStartLeavesNoBusyState) {
  More();
  CLargePrimeDlg::s_pfnCreateThread = FailCreateThread;
  Click(IDC_LP_RANDOM);
  EXPECT_EQ(s_beeps, 1);
  EXPECT_EQ(Large().m_hThread.load(), nullptr);
  EXPECT_EQ(Large().m_bBusy, 0);
  EXPECT_FALSE(::KillTimer(Large().m_hWnd, 2));  // the stopwatch timer is gone
  EXPECT_TRUE(Enabled(IDC_LP_RANDOM));
  EXPECT_EQ(Text(IDC_LP_STOPWATCH), "0.000000 s");

  CLargePrimeDlg::s_pfnCreateThread = ::CreateThread;
  RunCommand(IDC_LP_RANDOM);
  EXPECT_EQ(Text(IDC_LP_BITS), "256 bits");
}

TEST_F(LargePrimeDlgTest, ClosingTheMainDialogDuringALongCommandEndsCleanly) {
  More();
  // A 1024-digit number 5000 below the next prime, 7 * 10^1023 + 300927, in
  // the gap of 12284 after the prime 7 * 10^1023 + 288643: the step takes
  // seconds under Wine even where Veltrum multiplies with AVX-512 IFMA.
  EnterNumber("7" + std::string(1017, '0') + "295927");
  ASSERT_EQ(Text(IDC_LP_DIGITS), "1024 digits");
  const std::set<DWORD> before = ProcessThreads();
  const HWND large = Large().m_hWnd;
  Click(IDC_LP_NEXT);
  Pump(700);
  ASSERT_TRUE(Large().m_bBusy) << "the command ended too soon for this test";

  // While it runs: the stopwatch ticks (timer 2, every 512 ms), the wait
  // cursor, Close greyed in the main dialog's menu.
  EXPECT_NE(Text(IDC_LP_STOPWATCH), "0.000000 s");
  EXPECT_NE(Text(IDC_LP_STOPWATCH).find(" s"), std::string::npos);
  EXPECT_EQ(Large().SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(large),
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_WAIT));
  const UINT state = ::GetMenuState(::GetSystemMenu(main.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
  EXPECT_NE(state & MF_GRAYED, 0u);
  std::set<DWORD> workers;
  for (DWORD id : ProcessThreads()) {
    if (!before.count(id)) workers.insert(id);
  }
  EXPECT_FALSE(workers.empty());

  // Esc in the main dialog closes it: the window goes once the worker has
  // ended, and the library is unloaded after it.
  main.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(main.m_hWnd, nullptr);
  EXPECT_EQ(main.m_pLargePrimeDlg, nullptr);
  EXPECT_FALSE(::IsWindow(large));
  EXPECT_EQ(::GetModuleHandleA("Veltrum.dll"), nullptr);
  Pump(100);
  for (DWORD id : workers) {
    HANDLE thread = ::OpenThread(SYNCHRONIZE, FALSE, id);
    if (!thread) continue;  // gone entirely
    EXPECT_EQ(::WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "thread " << id;
    ::CloseHandle(thread);
  }
}

TEST_F(LargePrimeDlgTest, F1OpensTheHelpTopicOfTheWindow) {
  More();
  char path[MAX_PATH];
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string chm(path);
  chm.erase(chm.find_last_of("\\/") + 1);
  chm += "Veltrum.chm";
  if (::GetFileAttributesA(chm.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no Veltrum.chm in this build (chmcmd missing)";
  }
  // The F1 key, pressed in the number window.
  ::SetForegroundWindow(Large().m_hWnd);
  ::SetFocus(Large().m_edit.m_hWnd);
  ASSERT_EQ(guitest::PressKey(VK_F1), 2u);
  Pump(500);
  HWND help = ::FindWindowA("HH Parent", nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_NE(WindowText(help).find("Veltrum"), std::string::npos) << WindowText(help);
  ::SendMessageA(help, WM_CLOSE, 0, 0);
  Pump();
  // The file maps 12310 and nothing else: another topic opens nothing.
  EXPECT_EQ(CallHtmlHelp(::GetDesktopWindow(), chm.c_str(), 15, 12311), nullptr);
  Pump(200);
  EXPECT_EQ(::FindWindowA("HH Parent", nullptr), nullptr);
}

TEST_F(LargePrimeDlgTest, F1WithoutTheHelpFileDoesNothing) {
  // No library, hence no folder to find the help file in, and a current
  // directory without one.
  guitest::TempCurrentDirectory cwd;
  CLargePrimeDlg::s_pfnLoadLibrary = LoadFromNowhere;
  More();
  const size_t windows = guitest::ThreadWindows().size();
  EXPECT_EQ(Large().SendMessage(WM_HELP, 0, 0), TRUE);
  Pump(200);
  EXPECT_EQ(::FindWindowA("HH Parent", nullptr), nullptr);
  EXPECT_EQ(guitest::ThreadWindows().size(), windows);
}

struct ControlCase {
  int id;
  const char* className;
  const char* text;
  DWORD styles;  // bits that must be set
  bool enabled;
};

// Both templates, created with the library missing so that the texts stay
// as the template has them (the number window's aside).
TEST(LargePrimeTemplateTest, BothLanguagesHaveTheSameControls) {
  const ControlCase cases[] = {
      {IDC_LP_STOPWATCH, "Static", "0.000000 s", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, true},
      {IDC_LP_RANDOM, "Button", "&Rnd: 256b", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
      {IDC_LP_BITS, "Static", "(bits)", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, true},
      {IDC_LP_ENTER, "Button", "&Enter", WS_TABSTOP, true},
      {IDC_LP_DIGITS, "Static", "(digits)", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, true},
      {IDC_LP_PREVIOUS, "Button", "&Prev Prime", WS_TABSTOP, false},
      {IDC_LP_DELTA, "Static", "(delta)", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, true},
      {IDC_LP_NEXT, "Button", "&Next Prime", WS_TABSTOP, false},
      {IDC_LP_NUMBER, "RichEdit20A", nullptr,
       // (the control drops WS_VSCROLL while there is nothing to scroll)
       ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP, true},
  };
  const LANGID saved = win::GetDialogLanguage();
  const bool savedTried = CLargePrimeDlg::s_attachTried;
  CLargePrimeDlg::s_pfnLoadLibrary = LoadFromNowhere;
  for (LANGID language : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                          MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)}) {
    SCOPED_TRACE(language);
    ASSERT_NE(::FindResourceExA(::GetModuleHandleA(nullptr), RT_DIALOG,
                                MAKEINTRESOURCEA(IDD_LARGE_PRIME), language),
              nullptr);
    win::SetDialogLanguage(language);
    CLargePrimeDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    EXPECT_EQ(WindowText(dlg.m_hWnd), "Taravel - Veltrum V6.x");
    const DWORD style = dlg.GetStyle();
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_POPUP),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_POPUP));
    HWND previous = nullptr;
    for (const ControlCase& c : cases) {
      const HWND control = dlg.GetDlgItem(c.id);
      ASSERT_NE(control, nullptr) << c.id;
      EXPECT_EQ(guitest::ClassName(control), c.className) << c.id;
      if (c.text) {
        EXPECT_EQ(WindowText(control), c.text) << c.id;
      }
      const DWORD controlStyle = static_cast<DWORD>(::GetWindowLongA(control, GWL_STYLE));
      EXPECT_EQ(controlStyle & c.styles, c.styles) << c.id;
      EXPECT_EQ(::IsWindowEnabled(control) != FALSE, c.enabled) << c.id;
      // Tab order: the controls follow one another as listed.
      if (previous) {
        EXPECT_EQ(::GetWindow(previous, GW_HWNDNEXT), control) << c.id;
      }
      previous = control;
    }
    RECT rect{7, 7, 174, 136};  // the number window, in dialog units
    ::MapDialogRect(dlg.m_hWnd, &rect);
    RECT placed;
    ::GetWindowRect(dlg.GetDlgItem(IDC_LP_NUMBER), &placed);
    EXPECT_EQ(placed.right - placed.left, rect.right);
    EXPECT_EQ(placed.bottom - placed.top, rect.bottom);
    dlg.ReleaseLibrary();
  }
  CLargePrimeDlg::s_pfnLoadLibrary = taravel::LoadBigNumberLibrary;
  CLargePrimeDlg::s_attachTried = savedTried;
  win::SetDialogLanguage(saved);
}

}  // namespace
