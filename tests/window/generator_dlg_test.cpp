// The main dialog, created from its template and driven by window messages
// as a user's clicks and keys would drive it.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_tables.h"
#include "engine/prime_list.h"
#include "engine/range_query.h"
#include "generate/generate_command.h"
#include "largenum/large_prime_dlg.h"
#include "res/resource.h"
#include "tests/test_support.h"
#include "tests/win32/gui_test_support.h"
#include "text/prime_list_text.h"
#include "win32/dialog.h"
#include "window/generator_app.h"
#include "window/generator_dlg.h"
#include "window/left_window_fill.h"

namespace {

using guitest::DialogWatcher;
using guitest::PumpMessages;
using guitest::WindowText;

class GeneratorDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(nullptr));
    ::SetForegroundWindow(dlg.m_hWnd);
    Pump();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    Pump();
  }

  void Pump(DWORD ms = 20) {
    PumpMessages(ms, [this](MSG* msg) { return dlg.m_hWnd && dlg.PreTranslateMessage(msg); });
  }
  HWND Item(int id) { return dlg.GetDlgItem(id); }
  std::string Text(int id) { return WindowText(Item(id)); }
  void SetText(int id, const char* text) { ::SetWindowTextA(Item(id), text); }
  // A click on a button, as the button reports it.
  void Click(int id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  bool Checked(int id) { return ::SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void Tick(int id) {  // the user's click on an auto check box
    ::SendMessageA(Item(id), BM_CLICK, 0, 0);
  }
  void SetRange(const char* min, const char* max) {
    SetText(IDC_MIN, min);
    SetText(IDC_MAX, max);
  }
  bool Topmost() { return (::GetWindowLongA(dlg.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
  std::string Tip(int id) { return dlg.m_toolTip.GetText(Item(id)); }
  std::string Output() {  // the left window's text with its line breaks as "\n"
    std::string text = dlg.m_editOutput.GetWindowText();
    std::string plain;
    for (char c : text) {
      if (c != '\r') plain += c;
    }
    return plain;
  }
  // The left window's listing as the Generate command rendered it: the
  // line feeds that the fill put at line ends read back as spaces.
  std::string Folded() { return taravel::ReadListingBack(dlg.m_editOutput.m_hWnd); }
  // Visual lines and paragraphs of the left window: equal when every
  // paragraph fits on one line, so that no line wraps into a half line.
  LRESULT VisualLines() { return dlg.m_editOutput.SendMessage(EM_GETLINECOUNT); }
  size_t Paragraphs() {
    const std::string text = Output();
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  }
  static std::string Plain(const char* text) {
    std::string plain;
    for (const char* p = text; *p; ++p) {
      if (*p != '\r') plain += *p;
    }
    return plain;
  }

  CGeneratorDlg dlg;
};

TEST_F(GeneratorDlgTest, StartsWithTheDefaultRangeTipsAndWelcomeText) {
  EXPECT_EQ(WindowText(dlg.m_hWnd), "Taravel V6.0.0.3");
  EXPECT_EQ(Text(IDC_MIN), "1");
  EXPECT_EQ(Text(IDC_MAX), "1000000");
  EXPECT_FALSE(Checked(IDC_LEFT_WINDOW));
  EXPECT_FALSE(Checked(IDC_TEXT_FILE));
  EXPECT_FALSE(Topmost());
  EXPECT_EQ(Output(), Plain(taravel::WelcomeText));

  EXPECT_EQ(Tip(IDC_MIN), "Range: [ 0, max ]");
  EXPECT_EQ(Tip(IDC_MAX), "Range: [ min, 2^32 - 1 ]");
  EXPECT_EQ(Tip(IDOK),
            "Generate prime numbers [min, max] in order (if max is equal to min, then factorize "
            "it).");
  EXPECT_EQ(Tip(IDC_MORE), "Generate large prime numbers ...");
  EXPECT_EQ(Tip(IDC_OUTPUT), "");
  EXPECT_EQ(Tip(IDC_LEFT_WINDOW), "");
  EXPECT_EQ(Tip(IDC_TEXT_FILE), "");
  EXPECT_EQ(dlg.m_toolTip.GetToolCount(), 7);

  HMENU systemMenu = ::GetSystemMenu(dlg.m_hWnd, FALSE);
  char about[64] = "";
  ASSERT_GT(::GetMenuStringA(systemMenu, IDM_ABOUTBOX, about, sizeof about, MF_BYCOMMAND), 0);
  EXPECT_STREQ(about, "&About Taravel...");

  EXPECT_EQ(dlg.SendMessage(WM_GETICON, ICON_BIG), reinterpret_cast<LRESULT>(dlg.m_hIcon));
  EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dlg.m_hIcon));
  EXPECT_NE(dlg.m_hIcon, nullptr);
}

struct ArrowCase {
  const char* min;
  const char* max;
  int button;
  const char* newMin;
  const char* newMax;
};

TEST_F(GeneratorDlgTest, ArrowsMoveTheRangeByItsWidthWrapAndClamp) {
  const ArrowCase cases[] = {
      {"1", "1000000", IDC_ARROW_RIGHT, "1000001", "2000000"},
      {"1000001", "2000000", IDC_ARROW_LEFT, "1", "1000000"},
      {"4294000000", "4294967000", IDC_ARROW_RIGHT, "4294967001", "4294967295"},
      {"1", "1000000", IDC_ARROW_LEFT, "0", "0"},
      {"4294967000", "4294967295", IDC_ARROW_RIGHT, "0", "295"},
      {"0", "295", IDC_ARROW_LEFT, "4294967000", "4294967295"},
      {"0", "4294967295", IDC_ARROW_RIGHT, "0", "4294967295"},
      {"0", "4294967295", IDC_ARROW_LEFT, "0", "4294967295"},
      {"7", "7", IDC_ARROW_RIGHT, "8", "8"},
      {"0", "0", IDC_ARROW_LEFT, "4294967295", "4294967295"},
      {"4294967295", "4294967295", IDC_ARROW_RIGHT, "0", "0"},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(std::string(c.min) + ".." + c.max +
                 (c.button == IDC_ARROW_LEFT ? " <--" : " -->"));
    // The fields are read first, with the range check against the stored
    // max, so go through a wide stored range to any new one.
    dlg.m_nMin = 0;
    dlg.m_nMax = 0xFFFFFFFFu;
    SetRange(c.min, c.max);
    Click(c.button);
    EXPECT_EQ(Text(IDC_MIN), c.newMin);
    EXPECT_EQ(Text(IDC_MAX), c.newMax);
    EXPECT_EQ(dlg.m_nMin, std::stoul(c.newMin));
    EXPECT_EQ(dlg.m_nMax, std::stoul(c.newMax));
  }
  EXPECT_EQ(Text(IDC_COUNT), "-----------");  // the arrows never start Generate
}

TEST_F(GeneratorDlgTest, LeftWindowKeepsTheWindowTopmost) {
  RECT before;
  ::GetWindowRect(dlg.m_hWnd, &before);
  Tick(IDC_LEFT_WINDOW);
  EXPECT_TRUE(Topmost());
  EXPECT_EQ(dlg.m_bLeftWindow, 1);
  Tick(IDC_LEFT_WINDOW);
  EXPECT_FALSE(Topmost());
  EXPECT_EQ(dlg.m_bLeftWindow, 0);
  RECT after;
  ::GetWindowRect(dlg.m_hWnd, &after);
  EXPECT_TRUE(::EqualRect(&before, &after));
}

struct InvalidCase {
  const char* min;
  const char* max;
  const char* message;
  int focus;
};

// Every action that needs the fields stops at an invalid one: the message,
// the focus back in the field, the members and the other texts unchanged.
TEST_F(GeneratorDlgTest, InvalidFieldsShowTheMessageAndChangeNothing) {
  const InvalidCase cases[] = {
      {"1000001", "2000000", "Please enter a number from 0 to 1000000.", IDC_MIN},  // old max
      {"2000000", "1000000", "Please enter a number from 0 to 1000000.", IDC_MIN},
      {"500", "499", "Please enter a number from 500 to 4294967295.", IDC_MAX},
      {"12x4", "1000000", win::kParseUnsignedMessage, IDC_MIN},
      {"1", "4294967296", win::kParseUnsignedMessage, IDC_MAX},
      {"-1", "10", win::kParseUnsignedMessage, IDC_MIN},
      {"", "10", win::kParseUnsignedMessage, IDC_MIN},
  };
  const int actions[] = {IDOK, IDC_ARROW_RIGHT, IDC_ARROW_LEFT, IDC_LEFT_WINDOW};
  for (const InvalidCase& c : cases) {
    for (int action : actions) {
      SCOPED_TRACE(std::string("[") + c.min + "," + c.max + "] action " + std::to_string(action));
      SetRange(c.min, c.max);
      ::SendMessageA(Item(IDC_TEXT_FILE), BM_SETCHECK, BST_CHECKED, 0);
      if (action == IDC_LEFT_WINDOW) ::SendMessageA(Item(action), BM_SETCHECK, BST_CHECKED, 0);
      DialogWatcher watcher;
      Click(action);
      Pump();
      ASSERT_EQ(watcher.seen.size(), 1u);
      EXPECT_EQ(watcher.seen[0].caption, "Taravel");
      EXPECT_EQ(watcher.seen[0].text, c.message);
      EXPECT_EQ(watcher.seen[0].owner, dlg.m_hWnd);
      EXPECT_EQ(::GetFocus(), Item(c.focus));
      EXPECT_EQ(dlg.m_nMin, 1u);
      EXPECT_EQ(dlg.m_nMax, 1000000u);
      EXPECT_EQ(dlg.m_bTextFile, 0);
      EXPECT_EQ(dlg.m_bLeftWindow, 0);
      EXPECT_FALSE(Topmost());
      EXPECT_EQ(Text(IDC_COUNT), "-----------");
      EXPECT_TRUE(::IsWindowEnabled(Item(IDOK)));
      ::SendMessageA(Item(IDC_LEFT_WINDOW), BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

// The fields take only typed digits, but a paste brings in anything.
TEST_F(GeneratorDlgTest, PastedNonDigitsAreRefusedByGenerate) {
  ASSERT_TRUE(::OpenClipboard(dlg.m_hWnd));
  ::EmptyClipboard();
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(::GlobalLock(memory), "12x4", 5);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_TEXT, memory);
  ::CloseClipboard();
  ::SendMessageA(Item(IDC_MIN), EM_SETSEL, 0, -1);
  ::SendMessageA(Item(IDC_MIN), WM_PASTE, 0, 0);
  ASSERT_EQ(Text(IDC_MIN), "12x4");

  DialogWatcher watcher;
  Click(IDOK);
  Pump();
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].text, win::kParseUnsignedMessage);
  EXPECT_EQ(::GetFocus(), Item(IDC_MIN));
  EXPECT_EQ(dlg.m_nMin, 1u);
  EXPECT_EQ(Text(IDC_COUNT), "-----------");
}

TEST_F(GeneratorDlgTest, LeavingARangeFieldStoresItOrComplains) {
  ::SetFocus(Item(IDC_MIN));
  SetText(IDC_MIN, "000250");
  ::SetFocus(Item(IDC_MAX));
  Pump();
  EXPECT_EQ(Text(IDC_MIN), "250");  // stored, and shown as stored
  EXPECT_EQ(dlg.m_nMin, 250u);

  SetText(IDC_MAX, "100");
  DialogWatcher watcher;
  ::SetFocus(Item(IDC_MIN));
  Pump();
  ASSERT_EQ(watcher.seen.size(), 1u);  // one message, not one per focus change
  EXPECT_EQ(watcher.seen[0].text, "Please enter a number from 250 to 4294967295.");
  EXPECT_EQ(::GetFocus(), Item(IDC_MAX));
  EXPECT_EQ(dlg.m_nMax, 1000000u);
}

TEST_F(GeneratorDlgTest, SystemMenuAboutItemAndF1OpenTheAboutBox) {
  int secondBoxes = 0;
  LRESULT f1InAbout = -1;
  std::vector<RECT> boxes;
  DialogWatcher watcher([&](HWND about) {
    RECT box;
    ::GetWindowRect(about, &box);
    boxes.push_back(box);
    if (guitest::WindowText(about) == "About Taravel" && f1InAbout == -1) {
      // F1 inside the About box: no effect, and not passed on to the owner.
      HELPINFO info{sizeof info, HELPINFO_WINDOW, 0, about, 0, {0, 0}};
      f1InAbout = ::SendMessageA(about, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    } else {
      ++secondBoxes;
    }
    guitest::PostOk(about);
  });
  for (WPARAM command : {WPARAM{16}, WPARAM{17}, WPARAM{31}}) {
    dlg.SendMessage(WM_SYSCOMMAND, command, 0);
  }
  HELPINFO info{sizeof info, HELPINFO_WINDOW, IDC_MIN, Item(IDC_MIN), 0, {0, 0}};
  EXPECT_EQ(dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);

  ASSERT_EQ(watcher.seen.size(), 4u);
  for (const auto& seen : watcher.seen) {
    EXPECT_EQ(seen.caption, "About Taravel");
    EXPECT_EQ(seen.owner, dlg.m_hWnd);
    EXPECT_NE(seen.text.find("Taravel Version 6.0"), std::string::npos);
  }
  EXPECT_EQ(f1InAbout, FALSE);
  // Each box is centred on the main window.
  RECT main;
  ::GetWindowRect(dlg.m_hWnd, &main);
  for (const RECT& box : boxes) {
    EXPECT_LE(std::abs((box.left + box.right) - (main.left + main.right)), 1);
    EXPECT_LE(std::abs((box.top + box.bottom) - (main.top + main.bottom)), 1);
  }
  EXPECT_EQ(secondBoxes, 3);                   // the three later boxes, none from F1 inside a box
  EXPECT_TRUE(::IsWindowEnabled(dlg.m_hWnd));  // the owner is enabled again
}

// While Close is greyed, the caption button and Alt+F4 (both SC_CLOSE, which
// the dialog turns into WM_CLOSE) do nothing; Esc still ends the dialog.
TEST_F(GeneratorDlgTest, CloseIsRefusedWhileGreyed) {
  HMENU systemMenu = ::GetSystemMenu(dlg.m_hWnd, FALSE);
  dlg.EnableClose(false);
  EXPECT_EQ(::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED),
            static_cast<UINT>(MF_GRAYED | MF_DISABLED));
  dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  dlg.SendMessage(WM_CLOSE);
  ::PostMessageA(dlg.m_hWnd, WM_SYSKEYDOWN, VK_F4, 0x20000001);  // Alt+F4
  ::PostMessageA(dlg.m_hWnd, WM_SYSKEYUP, VK_F4, 0xE0000001);
  Pump();
  ASSERT_TRUE(::IsWindow(dlg.m_hWnd));
  dlg.EnableClose(true);
  EXPECT_EQ(::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
  dlg.SendMessage(WM_CLOSE);
  Pump();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// The tools are not subclassed: a tip shows only because the dialog relays
// the mouse messages it sees to the tooltip control.
TEST_F(GeneratorDlgTest, RelayedMouseMessagesShowTheTip) {
  HWND button = Item(IDOK);
  RECT rect;
  ::GetWindowRect(button, &rect);
  const POINT screen{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ::SetCursorPos(screen.x, screen.y);
  POINT client = screen;
  ::ScreenToClient(button, &client);
  for (int i = 0; i < 3; ++i) {
    ::PostMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y + i));
    Pump(20);
  }
  Pump(1200);  // past the tooltip's initial delay
  EXPECT_TRUE(::IsWindowVisible(dlg.m_toolTip.m_hWnd));
  TTTOOLINFOA current{};
  current.cbSize = TTTOOLINFOA_V2_SIZE;
  ASSERT_TRUE(
      dlg.m_toolTip.SendMessage(TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&current)));
  EXPECT_EQ(current.uId, reinterpret_cast<UINT_PTR>(button));
  ::SetCursorPos(0, 0);
}

// ---------------------------------------------------------------------------
// Generate, end to end through the dialog

class GenerateTest : public GeneratorDlgTest {
 protected:
  guitest::TempCurrentDirectory directory;
};

TEST_F(GenerateTest, RangeWithBothOutputsWritesTheFileAndTheWindow) {
  SetRange("1", "200");
  Tick(IDC_LEFT_WINDOW);
  Tick(IDC_TEXT_FILE);
  Click(IDOK);
  Pump();

  const std::string first =
      "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97";
  const std::string second =
      "101 103 107 109 113 127 131 137 139 149 151 157 163 167 173 179 181 191 193 197";
  EXPECT_EQ(guitest::ReadFileBytes("P[1,200].txt"), first + "\r\n\r\n" + second + "\r\n199");
  EXPECT_EQ(Folded(), first + "\n\n" + second + " 199");
  EXPECT_EQ(VisualLines(), static_cast<LRESULT>(Paragraphs()));

  EXPECT_EQ(Text(IDC_COUNT), "46");
  EXPECT_EQ(Text(IDC_OUTPUT_SIZE), "158");
  EXPECT_EQ(Tip(IDC_LEFT_WINDOW), "155 character(s)");
  EXPECT_EQ(Tip(IDC_TEXT_FILE), "4 line(s); 158 byte(s)");
  EXPECT_EQ(Tip(IDC_OUTPUT).rfind("Generate prime numbers: 0.", 0), 0u) << Tip(IDC_OUTPUT);
  unsigned micros = 0;
  char unit[4] = "";
  EXPECT_EQ(std::sscanf(Text(IDC_TIMER).c_str(), "0.%6u %3s", &micros, unit), 2) << Text(IDC_TIMER);
  EXPECT_STREQ(unit, "s");
  const std::string group = Text(IDC_OUTPUT_GROUP);
  EXPECT_EQ(group.rfind("Output: ", 0), 0u) << group;
  EXPECT_EQ(group.substr(group.size() - 2), "ms");

  EXPECT_TRUE(Checked(IDC_LEFT_WINDOW));
  EXPECT_TRUE(Checked(IDC_TEXT_FILE));
  EXPECT_TRUE(Topmost());
  EXPECT_TRUE(::IsWindowEnabled(Item(IDOK)));
  EXPECT_EQ(::GetFocus(), Item(IDOK));
  HMENU systemMenu = ::GetSystemMenu(dlg.m_hWnd, FALSE);
  EXPECT_EQ(::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

// The menu that a right click in the read-only left window brings up, read
// while it is tracked, then closed.
TEST_F(GenerateTest, RightClickInTheLeftWindowOffersCopyButNotCutOrDelete) {
  SetRange("1", "100");
  Tick(IDC_LEFT_WINDOW);
  Click(IDOK);
  Pump();
  dlg.m_editOutput.SetSel(0, 5);
  std::vector<UINT> states;
  guitest::MenuWatcher watcher([&](HMENU menu) {
    for (int id = ID_NE_UNDO; id <= ID_NE_FONT; ++id) {
      states.push_back(::GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
  });
  RECT rect;
  ::GetClientRect(Item(IDC_OUTPUT), &rect);
  ::SendMessageA(Item(IDC_OUTPUT), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  ASSERT_EQ(states.size(), 7u);
  const UINT grey = MF_GRAYED;
  // Undo, Cut, Copy, Paste (empty clipboard), Delete, Select All, Font.
  EXPECT_EQ(states, (std::vector<UINT>{grey, grey, 0, states[3], grey, 0, 0}));
  EXPECT_EQ(::GetFocus(), Item(IDC_OUTPUT));
}

TEST_F(GenerateTest, FactorizationAndEmptyRange) {
  SetRange("97", "97");
  Click(IDOK);
  Pump();
  EXPECT_EQ(Text(IDC_COUNT), "1");
  EXPECT_EQ(Tip(IDC_OUTPUT).rfind("Factorization took 0.", 0), 0u) << Tip(IDC_OUTPUT);
  EXPECT_EQ(Tip(IDC_LEFT_WINDOW), "28 character(s)");
  EXPECT_EQ(Tip(IDC_TEXT_FILE), "1 line(s); 23 byte(s)");
  EXPECT_EQ(Text(IDC_OUTPUT_SIZE), "23");
  EXPECT_EQ(Output(), Plain(taravel::WelcomeText));  // no box ticked: shown nowhere

  SetRange("24", "28");
  Tick(IDC_LEFT_WINDOW);
  Tick(IDC_TEXT_FILE);
  Click(IDOK);
  Pump();
  EXPECT_EQ(Text(IDC_COUNT), "0");
  EXPECT_EQ(guitest::ReadFileBytes("P[24,28].txt"), "");
  EXPECT_EQ(Output(), "\n\n\tNo prime number is in the range of [24,28]!");
  EXPECT_EQ(Tip(IDC_OUTPUT), "");  // emptied at the start of the request
}

TEST_F(GenerateTest, FileThatCannotBeCreatedIsReportedAndTheBoxCleared) {
  ASSERT_TRUE(::CreateDirectoryA("P[1,100].txt", nullptr));  // takes the file's name
  SetRange("1", "100");
  Tick(IDC_TEXT_FILE);
  Tick(IDC_LEFT_WINDOW);
  DialogWatcher watcher;
  Click(IDOK);
  Pump();
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].caption, "Taravel");
  EXPECT_EQ(watcher.seen[0].text, "Can't create the file \"P[1,100].txt\" !");
  EXPECT_FALSE(Checked(IDC_TEXT_FILE));
  EXPECT_EQ(dlg.m_bTextFile, 0);
  EXPECT_TRUE(Checked(IDC_LEFT_WINDOW));  // the window still gets the listing
  EXPECT_EQ(Folded().rfind("2 3 5 7 ", 0), 0u);
}

TEST_F(GenerateTest, ListingLargerThanTheAvailableMemoryIsRefused) {
  taravel::SetAvailableMemoryProbe([] {
    return taravel::AvailableMemory{100000, taravel::NoMemoryLimit, taravel::NoMemoryLimit};
  });
  SetRange("0", "4294967295");
  Tick(IDC_LEFT_WINDOW);
  ASSERT_TRUE(Topmost());
  Tick(IDC_TEXT_FILE);
  DialogWatcher watcher;
  Click(IDOK);
  Pump();
  taravel::SetAvailableMemoryProbe(nullptr);

  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].caption, "out of memory");
  EXPECT_NE(watcher.seen[0].text.find("only 100,000 bytes!"), std::string::npos)
      << watcher.seen[0].text;
  EXPECT_EQ(Text(IDC_COUNT), "203,280,221");
  EXPECT_EQ(Tip(IDC_LEFT_WINDOW), "2,178,719,354 character(s)");
  EXPECT_FALSE(Checked(IDC_LEFT_WINDOW));
  EXPECT_FALSE(Topmost());  // the window stops being topmost with its box
  EXPECT_FALSE(Checked(IDC_TEXT_FILE));
  EXPECT_EQ(guitest::ReadFileBytes("P[0,4294967295].txt"), "<missing>");
  EXPECT_EQ(Output(), Plain(taravel::WelcomeText));
}

// The primes of [1, max] by a plain sieve, as the oracle of the window.
std::vector<uint32_t> SievePrimes(uint32_t max) {
  std::vector<bool> composite(static_cast<size_t>(max) + 1, false);
  std::vector<uint32_t> primes;
  for (uint32_t n = 2; n <= max; ++n) {
    if (composite[n]) continue;
    primes.push_back(n);
    for (uint64_t m = uint64_t{n} * n; m <= max; m += n)
      composite[static_cast<size_t>(m)] = true;
  }
  return primes;
}

// The numbers of a text, in order, and whether only spaces and line feeds
// separate them.
std::vector<uint32_t> NumbersOf(const std::string& text, bool* onlyWhiteSpace) {
  std::vector<uint32_t> numbers;
  *onlyWhiteSpace = true;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\n') {
      ++i;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') {
      *onlyWhiteSpace = false;
      ++i;
      continue;
    }
    uint32_t number = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      number = number * 10 + static_cast<uint32_t>(text[i++] - '0');
    numbers.push_back(number);
  }
  return numbers;
}

// The listing of [1, max] as the Generate command renders it for the window.
std::string RenderedListing(uint32_t max) {
  taravel::QueryRange(1, max);
  uint32_t chars = 0, lines = 0;
  taravel::EstimateOutputSize(&chars, &lines);
  std::string text(static_cast<size_t>(chars) + 1, ' ');
  taravel::CollectPrimes();
  taravel::RenderPrimeList(&text[0], true);
  taravel::FreePrimeList();
  text.resize(chars);
  return text;
}

TEST_F(GenerateTest, MillionRangeFillsTheWindowLineByLineAndStaysUsable) {
  SetRange("1", "1000000");
  Tick(IDC_LEFT_WINDOW);
  Click(IDOK);
  Pump();

  // The 78,498 primes, in order, separated by white space only; digit groups
  // apart by an empty line (1-2 digits share the first line).
  const std::string text = Output();
  bool onlyWhiteSpace = false;
  EXPECT_EQ(NumbersOf(text, &onlyWhiteSpace), SievePrimes(1000000));
  EXPECT_TRUE(onlyWhiteSpace);
  size_t emptyLines = 0;
  for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2))
    ++emptyLines;
  EXPECT_EQ(emptyLines, 4u);
  EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
  // Byte for byte the rendered listing once the line ends are spaces again.
  EXPECT_TRUE(taravel::test::SameText(Folded(), RenderedListing(1000000)));
  // Each paragraph is one full visual line: no half lines, and not a
  // number per line either.
  EXPECT_EQ(VisualLines(), static_cast<LRESULT>(Paragraphs()));
  EXPECT_GT(538471u / Paragraphs(), 30u);

  // Usable afterwards.
  EXPECT_TRUE(::IsWindowEnabled(Item(IDOK)));
  EXPECT_EQ(::GetFocus(), Item(IDOK));
  EXPECT_EQ(Tip(IDC_LEFT_WINDOW), "538,471 character(s)");
  EXPECT_TRUE(Checked(IDC_LEFT_WINDOW));
  EXPECT_TRUE(Topmost());
  dlg.m_editOutput.SetSel(0, -1);
  CHARRANGE all{};
  dlg.m_editOutput.GetSel(all);
  EXPECT_EQ(all.cpMin, 0);
  EXPECT_GE(all.cpMax, 538471);

  // Again, then without the window: the long text goes at once (the control
  // is made anew), and the new one stands where the old one stood.
  RECT before;
  ::GetWindowRect(Item(IDC_OUTPUT), &before);
  const HWND previous = ::GetWindow(Item(IDC_OUTPUT), GW_HWNDPREV);
  Click(IDOK);
  Pump();
  EXPECT_TRUE(taravel::test::SameText(Folded(), RenderedListing(1000000)));
  EXPECT_EQ(Tip(IDC_OUTPUT).rfind("Generate prime numbers: ", 0), 0u) << Tip(IDC_OUTPUT);
  Tick(IDC_LEFT_WINDOW);
  Click(IDOK);
  Pump();
  EXPECT_EQ(Output(), Plain(taravel::WelcomeText));
  EXPECT_EQ(dlg.m_editOutput.m_hWnd, Item(IDC_OUTPUT));
  RECT after;
  ::GetWindowRect(Item(IDC_OUTPUT), &after);
  EXPECT_TRUE(::EqualRect(&before, &after));
  EXPECT_EQ(::GetWindow(Item(IDC_OUTPUT), GW_HWNDPREV), previous);
  EXPECT_EQ(::GetWindowLongA(Item(IDC_OUTPUT), GWL_STYLE) & ES_READONLY, ES_READONLY);
}

// What the font dialog shows and does, read and done inside its own loop.
struct FontDialogVisit {
  std::string face, size;            // the texts of its face and size boxes
  const char* chooseSize = nullptr;  // a size to pick before OK, or none
};

// "Font ..." in the left window's context menu, the dialog answered by
// `visit`; the CHOOSEFONT and the logical font that the dialog was given.
struct FontDialogCall {
  CHOOSEFONTA choose;
  LOGFONTA font;
};
FontDialogCall s_fontCall;
BOOL WINAPI RecordChooseFont(CHOOSEFONTA* choose) {
  s_fontCall.choose = *choose;
  s_fontCall.font = *choose->lpLogFont;
  return ::ChooseFontA(choose);
}

void RunFontDialog(CNumberEdit& edit, FontDialogVisit& visit) {
  const auto saved = CNumberEdit::s_pfnChooseFont;
  CNumberEdit::s_pfnChooseFont = RecordChooseFont;
  std::memset(&s_fontCall, 0, sizeof s_fontCall);
  DialogWatcher watcher([&visit](HWND fontDialog) {
    visit.face = WindowText(::GetDlgItem(fontDialog, cmb1));
    visit.size = WindowText(::GetDlgItem(fontDialog, cmb3));
    if (visit.chooseSize) {
      const HWND sizes = ::GetDlgItem(fontDialog, cmb3);
      const LRESULT item = ::SendMessageA(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(visit.chooseSize));
      ::SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
      ::SendMessageA(fontDialog, WM_COMMAND, MAKEWPARAM(cmb3, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(sizes));
    }
    guitest::PostOk(fontDialog);
  });
  edit.SendMessage(WM_COMMAND, ID_NE_FONT);
  CNumberEdit::s_pfnChooseFont = saved;
}

std::string FormatText(const CHARFORMATA& f) {
  char text[160];
  std::snprintf(text, sizeof text, "mask %lx effects %lx height %ld colour %lx charset %d face %s",
                f.dwMask, f.dwEffects, f.yHeight, f.crTextColor, f.bCharSet, f.szFaceName);
  return text;
}

// OK in the font dialog without a change, in both languages: the dialog
// opens on the face, size and character set that the window really draws
// with (not on the alias "MS Shell Dlg", which it does not list), and the
// text keeps its format and its layout.
TEST_F(GenerateTest, UnchangedFontOkKeepsTheListingAsItWas) {
  for (const LANGID language : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)}) {
    SCOPED_TRACE(language);
    const LANGID saved = win::GetDialogLanguage();
    win::SetDialogLanguage(language);
    CGeneratorDlg local;
    ASSERT_TRUE(local.Create(nullptr));
    win::SetDialogLanguage(saved);
    ::SetDlgItemTextA(local.m_hWnd, IDC_MAX, "200");
    ::SendMessageA(local.GetDlgItem(IDC_LEFT_WINDOW), BM_CLICK, 0, 0);
    local.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                      reinterpret_cast<LPARAM>(local.GetDlgItem(IDOK)));
    local.m_editOutput.SendMessage(WM_COMMAND, ID_NE_SELECT_ALL);
    CHARFORMATA before{}, defaultBefore{};
    local.m_editOutput.GetSelectionCharFormat(before);
    local.m_editOutput.GetDefaultCharFormat(defaultBefore);
    const std::string textBefore = local.m_editOutput.GetWindowText();
    const HWND control = local.m_editOutput.m_hWnd;

    FontDialogVisit visit;
    RunFontDialog(local.m_editOutput, visit);

    // What the dialog was given: the font as drawn, and the flags.
    const LOGFONTA& given = s_fontCall.font;
    EXPECT_EQ(s_fontCall.choose.Flags,
              static_cast<DWORD>(CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT));
    EXPECT_STRNE(given.lfFaceName, "MS Shell Dlg");
    EXPECT_NE(given.lfCharSet, DEFAULT_CHARSET);
    HDC dc = ::GetDC(control);
    EXPECT_EQ(given.lfHeight, -before.yHeight * ::GetDeviceCaps(dc, LOGPIXELSY) / 1440);
    ::ReleaseDC(control, dc);
    // The dialog found that face and a size near the window's.
    EXPECT_EQ(visit.face, given.lfFaceName);
    EXPECT_EQ(visit.size, std::to_string(::MulDiv(-given.lfHeight, 72, 96))) << "at 96 dpi";

    // Nothing changed: format, default format, text, control.
    local.m_editOutput.SendMessage(WM_COMMAND, ID_NE_SELECT_ALL);
    CHARFORMATA after{}, defaultAfter{};
    local.m_editOutput.GetSelectionCharFormat(after);
    local.m_editOutput.GetDefaultCharFormat(defaultAfter);
    EXPECT_EQ(FormatText(after), FormatText(before));
    EXPECT_EQ(FormatText(defaultAfter), FormatText(defaultBefore));
    EXPECT_EQ(local.m_editOutput.GetWindowText(), textBefore);
    EXPECT_EQ(local.m_editOutput.m_hWnd, control);
    local.DestroyWindow();
    Pump();
  }
}

// A larger font for the whole text, chosen in the font dialog, lays the
// listing out anew at the new width; a font for a part of it leaves the
// line ends alone.
TEST_F(GenerateTest, LargerFontForAllTextKeepsOneParagraphPerLine) {
  SetRange("1", "100000");
  Tick(IDC_LEFT_WINDOW);
  Click(IDOK);
  Pump();
  const std::string listing = Folded();
  const size_t before = Paragraphs();
  ASSERT_EQ(VisualLines(), static_cast<LRESULT>(before));
  CHARFORMATA original{};
  dlg.m_editOutput.GetDefaultCharFormat(original);

  dlg.m_editOutput.SendMessage(WM_COMMAND, ID_NE_SELECT_ALL);
  FontDialogVisit visit;
  visit.chooseSize = "16";
  RunFontDialog(dlg.m_editOutput, visit);

  EXPECT_TRUE(taravel::test::SameText(Folded(), listing));
  EXPECT_GT(Paragraphs(), before * 3 / 2);  // twice the size: about twice the lines
  EXPECT_EQ(VisualLines(), static_cast<LRESULT>(Paragraphs()));
  CHARFORMATA shown{};
  dlg.m_editOutput.SetSel(100, 200);
  dlg.m_editOutput.GetSelectionCharFormat(shown);
  EXPECT_EQ(shown.yHeight, 320);
  // Only the size changed: the face stays the window's own.
  EXPECT_STREQ(shown.szFaceName, original.szFaceName);
  EXPECT_TRUE(::IsWindowEnabled(Item(IDOK)));
  EXPECT_FALSE(dlg.IsCloseGreyed());

  // The next listing keeps the font.
  Click(IDOK);
  Pump();
  dlg.m_editOutput.SetSel(100, 200);
  dlg.m_editOutput.GetSelectionCharFormat(shown);
  EXPECT_EQ(shown.yHeight, 320);

  // A part of the text: no new layout.
  const size_t now = Paragraphs();
  dlg.m_editOutput.SetSel(0, 50);
  visit.chooseSize = "8";
  RunFontDialog(dlg.m_editOutput, visit);
  EXPECT_EQ(Paragraphs(), now);
  EXPECT_TRUE(taravel::test::SameText(Folded(), listing));
  dlg.m_editOutput.SetSel(0, 50);
  dlg.m_editOutput.GetSelectionCharFormat(shown);
  EXPECT_EQ(shown.yHeight, 160);
}

// The clipboard's plain text, or "<none>".
std::string ClipboardText(HWND owner) {
  if (!::OpenClipboard(owner)) return "<none>";
  std::string text = "<none>";
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(::GlobalLock(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

void EmptyTheClipboard(HWND owner) {
  ASSERT_TRUE(::OpenClipboard(owner));
  ::EmptyClipboard();
  ::CloseClipboard();
}

// Select All and Copy of [1, 10^6]: the context menu, Ctrl+C and
// Ctrl+Insert put the whole listing on the clipboard as plain text with CR
// LF line ends.
TEST_F(GenerateTest, CopyOfAMillionRangePutsEveryPrimeOnTheClipboard) {
  SetRange("1", "1000000");
  Tick(IDC_LEFT_WINDOW);
  Click(IDOK);
  Pump();
  dlg.m_editOutput.SendMessage(WM_COMMAND, ID_NE_SELECT_ALL);

  EmptyTheClipboard(dlg.m_hWnd);
  dlg.m_editOutput.SendMessage(WM_COMMAND, ID_NE_COPY);
  const std::string copied = ClipboardText(dlg.m_hWnd);
  ASSERT_NE(copied, "<none>");
  std::string lineFeeds;
  for (size_t i = 0; i < copied.size(); ++i) {
    if (copied[i] == '\n' && (i == 0 || copied[i - 1] != '\r')) lineFeeds = "a bare line feed";
    if (copied[i] == '\r' && (i + 1 == copied.size() || copied[i + 1] != '\n'))
      lineFeeds = "a bare carriage return";
  }
  EXPECT_EQ(lineFeeds, "");
  std::string plain;
  for (char c : copied) {
    if (c != '\r') plain += c;
  }
  bool onlyWhiteSpace = false;
  EXPECT_EQ(NumbersOf(plain, &onlyWhiteSpace), SievePrimes(1000000));
  EXPECT_TRUE(onlyWhiteSpace);
  EXPECT_FALSE(::IsClipboardFormatAvailable(::RegisterClipboardFormatA("Rich Text Format")));
  EXPECT_EQ(copied.substr(copied.size() - 7), " 999983");  // no line break at the end

  // The keys, which the control would handle its own way.
  for (const WORD key : {WORD{'C'}, WORD{VK_INSERT}}) {
    SCOPED_TRACE(key);
    EmptyTheClipboard(dlg.m_hWnd);
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    dlg.m_editOutput.SendMessage(WM_KEYDOWN, key, 1);
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_TRUE(ClipboardText(dlg.m_hWnd) == copied);
  }

  // A part of a line.
  dlg.m_editOutput.SetSel(2, 7);
  dlg.m_editOutput.SendMessage(WM_COMMAND, ID_NE_COPY);
  EXPECT_EQ(ClipboardText(dlg.m_hWnd), "3 5 7");
}

TEST_F(GenerateTest, ListingLongerThanTheWindowTakesGetsAMessage) {
  const uint32_t saved = CGeneratorDlg::s_nLeftWindowMaxChars;
  CGeneratorDlg::s_nLeftWindowMaxChars = 600;
  SetRange("1", "1000");
  Tick(IDC_LEFT_WINDOW);
  Click(IDOK);
  Pump();
  EXPECT_EQ(Output(),
            "\n\n\tThe listing has 643 characters: too long for this window,\n\twhich "
            "shows at most 600.\n\n\tTick \"text file\" to get it in a file.");
  EXPECT_TRUE(Checked(IDC_LEFT_WINDOW));
  EXPECT_EQ(Tip(IDC_LEFT_WINDOW), "643 character(s)");
  EXPECT_EQ(dlg.LeftWindowFillBytes(643), 0u);  // nothing to fill
  EXPECT_GE(dlg.LeftWindowFillBytes(600), 600u * 28);
  CGeneratorDlg::s_nLeftWindowMaxChars = saved;
}

// The large-number window's worker greys Close of the main dialog while it
// runs: the caption button and Alt+F4 do nothing then; Esc ends the dialog,
// which waits for the worker first.
TEST_F(GeneratorDlgTest, GreyedCloseDuringALargeNumberCommand) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MORE, BN_CLICKED),
                  reinterpret_cast<LPARAM>(Item(IDC_MORE)));
  Pump();
  CLargePrimeDlg& large = *dlg.m_pLargePrimeDlg;
  if (!large.m_bAttached) GTEST_SKIP() << "no Veltrum.dll beside the tests";
  // A 1024-digit number 2000 below the next prime: the step takes seconds.
  large.m_edit.SetWindowText(("7" + std::string(1019, '0') + "2321").c_str());
  ::EnableWindow(large.GetDlgItem(IDC_LP_ENTER), TRUE);
  large.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LP_ENTER, BN_CLICKED),
                    reinterpret_cast<LPARAM>(large.GetDlgItem(IDC_LP_ENTER)));
  for (DWORD start = ::GetTickCount(); large.m_hThread.load() && ::GetTickCount() - start < 30000;)
    Pump(5);
  ASSERT_EQ(large.m_hThread.load(), nullptr);
  large.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LP_NEXT, BN_CLICKED),
                    reinterpret_cast<LPARAM>(large.GetDlgItem(IDC_LP_NEXT)));
  Pump(300);
  ASSERT_TRUE(large.m_bBusy) << "the command ended too soon for this test";
  EXPECT_TRUE(dlg.IsCloseGreyed());

  dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);                   // the caption button
  ::PostMessageA(dlg.m_hWnd, WM_SYSKEYDOWN, VK_F4, 0x20000001);  // Alt+F4
  ::PostMessageA(dlg.m_hWnd, WM_SYSKEYUP, VK_F4, 0xE0000001);
  Pump(100);
  ASSERT_TRUE(::IsWindow(dlg.m_hWnd));
  ASSERT_TRUE(large.m_bBusy) << "the command ended too soon for this test";

  // Esc, as the dialog's keyboard interface turns it into Cancel.
  ::SetFocus(Item(IDOK));
  ::PostMessageA(Item(IDOK), WM_KEYDOWN, VK_ESCAPE, 1);
  Pump(50);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_pLargePrimeDlg, nullptr);  // released after the worker ended
}

// ---------------------------------------------------------------------------
// Start-up

TEST(GeneratorAppTest, RunsTheMainDialogModallyAndEnds) {
  CGeneratorApp app;
  DialogWatcher watcher([](HWND dialog) { guitest::PostCancel(dialog); });
  EXPECT_FALSE(app.InitInstance());
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].caption, "Taravel V6.0.0.3");
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_TRUE(guitest::ThreadWindows().empty());
}

TEST(GeneratorAppTest, F1KeyInTheRunningDialogOpensTheAboutBox) {
  CGeneratorApp app;
  std::vector<std::string> order;
  DialogWatcher watcher([&](HWND dialog) {
    order.push_back(guitest::WindowText(dialog));
    if (order.size() == 1) {  // the main dialog: the user presses F1
      ::SetForegroundWindow(dialog);
      guitest::PressKey(VK_F1);
    } else {  // the About box: close it, then the main dialog
      guitest::PostOk(dialog);
      guitest::PostCancel(::GetWindow(dialog, GW_OWNER));
    }
  });
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(order, (std::vector<std::string>{"Taravel V6.0.0.3", "About Taravel"}));
}

TEST(GeneratorAppTest, IncompleteTablesEndTheProgramWithAMessage) {
  CGeneratorApp app;
  const uint32_t saved = taravel::TablesComplete;
  taravel::TablesComplete = 0;
  DialogWatcher watcher;
  const bool result = app.InitInstance();
  taravel::TablesComplete = saved;
  EXPECT_FALSE(result);
  ASSERT_EQ(watcher.seen.size(), 1u);  // the message, and no main dialog
  EXPECT_EQ(watcher.seen[0].text, kTablesFailedMessage);
}

}  // namespace
