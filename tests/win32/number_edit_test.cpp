// CNumberEdit on a real rich edit control: the key filter as the control
// reports keys through EN_MSGFILTER, the context menu in both languages and
// its commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "tests/win32/gui_test_support.h"
#include "win32/number_edit.h"

namespace {

// A plain window that owns the control and forwards its key notifications
// to the filter, as the large-number window does.
class NumberEditHost {
 public:
  // The window class is registered once per process, through the static local. The host passes
  // `this` as its creation parameter, and HostProc stores it. ENM_KEYEVENTS makes the rich edit
  // send EN_MSGFILTER to the host for each key message. The host is then brought to the foreground
  // and the control gets the focus, so that posted and real keys reach it.
  explicit NumberEditHost(DWORD editStyle = ES_MULTILINE | ES_AUTOVSCROLL) {
    static const ATOM hostClass = [] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = HostProc;
      windowClass.hInstance = ::GetModuleHandleA(nullptr);
      windowClass.lpszClassName = "NumberEditTestHost";
      return ::RegisterClassA(&windowClass);
    }();
    (void)hostClass;
    host = ::CreateWindowExA(0, "NumberEditTestHost", "host", WS_POPUP | WS_VISIBLE, 10, 10, 300,
                             120, nullptr, nullptr, ::GetModuleHandleA(nullptr), this);
    HWND control = ::CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | editStyle, 0, 0,
                                     300, 120, host, reinterpret_cast<HMENU>(2006),
                                     ::GetModuleHandleA(nullptr), nullptr);
    edit.SubclassWindow(control);
    edit.SetEventMask(ENM_KEYEVENTS);
    ::SetForegroundWindow(host);
    ::SetFocus(control);
  }
  // Destroying the host also destroys the child control.
  ~NumberEditHost() { ::DestroyWindow(host); }

  HWND host = nullptr;
  CNumberEdit edit;
  std::vector<int> filterResults;  // what FilterMessage returned, in order

 private:
  // Messages that arrive before WM_NCCREATE find no pointer stored, hence the null check on
  // `self`. For EN_MSGFILTER, the result that FilterMessage wrote is returned to the rich edit,
  // which skips the key when that result is nonzero.
  static LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<NumberEditHost*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_NOTIFY && self) {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == EN_MSGFILTER) {
        LRESULT result = 0;
        self->filterResults.push_back(self->edit.FilterMessage(header, &result));
        return result;
      }
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
  }
};

// Each beep that CNumberEdit asks for is counted here instead of being sounded.
int s_beeps = 0;
BOOL WINAPI CountBeep(UINT) {
  ++s_beeps;
  return TRUE;
}

class NumberEditTest : public ::testing::Test {
 protected:
  // The beep hook is swapped for the counter. s_lcid is fixed to 1033 so that the menus come out
  // in English whatever the system locale is.
  void SetUp() override {
    s_beeps = 0;
    savedBeep = CNumberEdit::s_pfnMessageBeep;
    CNumberEdit::s_pfnMessageBeep = CountBeep;
    CNumberEdit::s_lcid = 1033;
  }
  void TearDown() override { CNumberEdit::s_pfnMessageBeep = savedBeep; }

  // SendMessage makes the control handle the key at once, so the EN_MSGFILTER result is already in
  // filterResults when the call returns. An lParam of 1 is a repeat count of one.
  void Char(NumberEditHost& h, WPARAM ch) { ::SendMessageA(h.edit.m_hWnd, WM_CHAR, ch, 1); }
  void KeyDown(NumberEditHost& h, WPARAM key) { ::SendMessageA(h.edit.m_hWnd, WM_KEYDOWN, key, 1); }
  // Only this thread's keyboard state changes, so the control's key-state checks see Ctrl as down
  // (high bit 0x80) without any real input.
  static void SetControlKey(bool down) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }

  BOOL(WINAPI* savedBeep)(UINT) = nullptr;
};

struct CharCase {
  uint8_t flags;
  char typed;
  const char* text;  // the control's text afterwards (it starts empty)
  int filter;
  int beeps;
};

// Each case uses a fresh, empty control. Beeps come only from NE_BEEP with a printable character,
// so '\r' and '\b' stay silent. NE_UPPERHEX turns 'b' into "B", NE_LOWERHEX turns 'B' into "b",
// and with both flags the typed case is kept. 'x' and 'X' pass with either hex flag but not with
// flags 0. The flags must stay as they were after each case.
TEST_F(NumberEditTest, CharactersAreAcceptedRefusedOrRewrittenByTheFlags) {
  const CharCase cases[] = {
      {0x00, '5', "5", FILTER_CHANGED, 0},
      {NE_BEEP, 'a', "", FILTER_NONE, 1},
      {NE_BEEP, '\r', "", FILTER_NONE, 0},  // not printable: no beep
      {NE_BEEP, '\b', "", FILTER_NONE, 0},
      {0x00, 'a', "", FILTER_NONE, 0},
      {NE_SIGN, '-', "-", FILTER_CHANGED, 0},
      {NE_SIGN, '+', "+", FILTER_CHANGED, 0},
      {NE_BEEP, '-', "", FILTER_NONE, 1},
      {NE_SPACE, ' ', " ", FILTER_CHANGED, 0},
      {NE_COMMA, ',', ",", FILTER_CHANGED, 0},
      {NE_SPACE | NE_SIGN, ',', "", FILTER_NONE, 0},
      {NE_UPPERHEX, 'b', "B", FILTER_CHANGED, 0},
      {NE_UPPERHEX, 'B', "B", FILTER_CHANGED, 0},
      {NE_LOWERHEX, 'B', "b", FILTER_CHANGED, 0},
      {NE_LOWERHEX, 'b', "b", FILTER_CHANGED, 0},
      {NE_UPPERHEX | NE_LOWERHEX, 'b', "b", FILTER_CHANGED, 0},
      {NE_UPPERHEX | NE_LOWERHEX, 'B', "B", FILTER_CHANGED, 0},
      {NE_UPPERHEX, 'x', "x", FILTER_CHANGED, 0},
      {NE_LOWERHEX, 'X', "X", FILTER_CHANGED, 0},
      {NE_UPPERHEX | NE_BEEP, 'g', "", FILTER_NONE, 1},
      {0x00, 'x', "", FILTER_NONE, 0},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(std::string("flags ") + std::to_string(c.flags) + " char " +
                 std::to_string(c.typed));
    NumberEditHost h;
    h.edit.SetFilterFlags(c.flags);
    // The counter is reset after the host is made, so only the typed character's beeps are
    // counted.
    s_beeps = 0;
    // The cast through unsigned char keeps a character above 127 from sign-extending into WPARAM.
    Char(h, static_cast<unsigned char>(c.typed));
    EXPECT_EQ(h.edit.GetWindowText(), c.text);
    // Each WM_CHAR must produce exactly one EN_MSGFILTER notification.
    ASSERT_EQ(h.filterResults.size(), 1u);
    EXPECT_EQ(h.filterResults[0], c.filter);
    EXPECT_EQ(s_beeps, c.beeps);
    EXPECT_EQ(h.edit.m_nFilterFlags, c.flags);
  }
}

// A refused key ('q') leaves NE_PLACEHOLDER set. The first accepted character then replaces the
// whole placeholder and clears that flag.
TEST_F(NumberEditTest, PlaceholderIsReplacedByTheFirstAcceptedCharacter) {
  NumberEditHost h;
  h.edit.SetWindowText("\n\tPlease input an integer ...");
  // The caret sits inside the placeholder, not at its end, so the replacement does not depend on
  // where the caret is.
  h.edit.SetSel(3, 3);
  h.edit.SetFilterFlags(NE_BEEP | NE_PLACEHOLDER);
  Char(h, 'q');  // refused: the placeholder stays
  EXPECT_EQ(h.edit.m_nFilterFlags, NE_BEEP | NE_PLACEHOLDER);
  Char(h, '7');
  EXPECT_EQ(h.edit.GetWindowText(), "7");
  EXPECT_EQ(h.edit.m_nFilterFlags, NE_BEEP);
  EXPECT_EQ(h.filterResults, (std::vector<int>{FILTER_NONE, FILTER_CHANGED}));
}

// Backspace ends placeholder mode and counts as a change, yet the text is not emptied. The next
// digit is then added to what is left.
TEST_F(NumberEditTest, BackspaceOnThePlaceholderKeepsTheTextForTheNextDigit) {
  NumberEditHost h;
  h.edit.SetWindowText("12345");
  h.edit.SetSel(5, 5);
  h.edit.SetFilterFlags(NE_BEEP | NE_PLACEHOLDER);
  KeyDown(h, VK_BACK);
  EXPECT_EQ(h.edit.m_nFilterFlags, NE_BEEP);
  ASSERT_EQ(h.filterResults.size(), 1u);
  EXPECT_EQ(h.filterResults[0], FILTER_CHANGED);
  const std::string after = h.edit.GetWindowText();
  EXPECT_FALSE(after.empty());
  Char(h, '7');
  EXPECT_EQ(h.edit.GetWindowText(), after + "7");
}

// In the expected results, Enter gives FILTER_ENTER, and so does Ctrl+Enter. The '\r' character,
// the Left key and the key-up give FILTER_NONE. Ctrl+V and Ctrl+X give FILTER_CHANGED, and Ctrl+C
// gives FILTER_NONE. The key-up's lParam 0xC0000001 sets the previous-state and transition bits,
// as a real release does.
TEST_F(NumberEditTest, KeyDownsReportEnterAndEditingShortcuts) {
  NumberEditHost h;
  h.edit.SetWindowText("42");
  h.edit.SetSel(2, 2);
  KeyDown(h, VK_RETURN);
  Char(h, '\r');
  KeyDown(h, VK_LEFT);  // no selection, no placeholder: nothing of note
  ::SendMessageA(h.edit.m_hWnd, WM_KEYUP, 'A', 0xC0000001);
  SetControlKey(true);
  KeyDown(h, 'V');
  KeyDown(h, 'X');
  KeyDown(h, 'C');
  KeyDown(h, VK_RETURN);
  SetControlKey(false);
  EXPECT_EQ(h.filterResults,
            (std::vector<int>{FILTER_ENTER, FILTER_NONE, FILTER_NONE, FILTER_NONE, FILTER_CHANGED,
                              FILTER_CHANGED, FILTER_NONE, FILTER_ENTER}));

  h.filterResults.clear();
  // With a selection, Delete removes text, unlike the earlier keys.
  h.edit.SetSel(0, 1);
  KeyDown(h, VK_DELETE);  // deletes the selection: a change
  EXPECT_EQ(h.filterResults, std::vector<int>{FILTER_CHANGED});
}

// Posted key-downs go through the queue, where TranslateMessage turns them into WM_CHAR. So
// NE_LOWERHEX lowers 'B' and refuses 'G', and "4b2" is left.
TEST_F(NumberEditTest, PostedKeystrokesGoThroughTheFilter) {
  NumberEditHost h;
  h.edit.SetFilterFlags(NE_LOWERHEX);
  for (WPARAM key : {WPARAM{'4'}, WPARAM{'B'}, WPARAM{'G'}, WPARAM{'2'}}) {
    ::PostMessageA(h.edit.m_hWnd, WM_KEYDOWN, key, 1);
    ::PostMessageA(h.edit.m_hWnd, WM_KEYUP, key, 0xC0000001);
  }
  guitest::PumpMessages(50);
  EXPECT_EQ(h.edit.GetWindowText(), "4b2");
}

// ---------------------------------------------------------------------------
// Context menu

struct MenuState {
  bool undo, cut, copy, paste, del, selectAll, font;  // enabled?
};

// Each call builds a new menu from the control's current state and then destroys it. An item
// counts as enabled only when neither the grayed bit nor the disabled bit is set.
MenuState StatesOf(CNumberEdit& edit) {
  HMENU menu = edit.CreateContextMenu();
  auto enabled = [menu](int id) {
    return (::GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
  };
  MenuState state{enabled(ID_NE_UNDO),  enabled(ID_NE_CUT),    enabled(ID_NE_COPY),
                  enabled(ID_NE_PASTE), enabled(ID_NE_DELETE), enabled(ID_NE_SELECT_ALL),
                  enabled(ID_NE_FONT)};
  ::DestroyMenu(menu);
  return state;
}

// A null text just empties the clipboard, which disables Paste. The size includes the terminator.
// Once SetClipboardData succeeds, the clipboard owns the memory, so it is not freed here.
void SetClipboardText(HWND owner, const char* text) {
  ASSERT_TRUE(::OpenClipboard(owner));
  ::EmptyClipboard();
  if (text) {
    const size_t size = std::strlen(text) + 1;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(memory), text, size);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_TEXT, memory);
  }
  ::CloseClipboard();
}

// A read-only control never enables Undo, Cut, Paste or Delete. Copy depends on a selection, and
// Select All depends on there being text.
TEST_F(NumberEditTest, ReadOnlyWindowWithASelectionOffersCopyButNotCutOrDelete) {
  NumberEditHost h(ES_MULTILINE | ES_READONLY);
  SetClipboardText(h.host, nullptr);
  h.edit.SetWindowText("2 3 5 7 11 13");
  h.edit.SetSel(0, 5);
  MenuState s = StatesOf(h.edit);
  EXPECT_FALSE(s.undo);
  EXPECT_FALSE(s.cut);
  EXPECT_TRUE(s.copy);
  EXPECT_FALSE(s.paste);
  EXPECT_FALSE(s.del);
  EXPECT_TRUE(s.selectAll);
  EXPECT_TRUE(s.font);

  h.edit.SetSel(2, 2);  // no selection: nothing to copy either
  s = StatesOf(h.edit);
  EXPECT_FALSE(s.copy);
  EXPECT_TRUE(s.selectAll);

  // With no text, Select All is disabled, but Font still stays enabled.
  h.edit.SetWindowText("");
  s = StatesOf(h.edit);
  EXPECT_FALSE(s.selectAll);
  EXPECT_TRUE(s.font);
}

// Undo becomes enabled only after typing, and Paste only once the clipboard holds text.
TEST_F(NumberEditTest, WritableWindowEnablesEditingByItsState) {
  NumberEditHost h;
  SetClipboardText(h.host, nullptr);
  MenuState s = StatesOf(h.edit);
  EXPECT_FALSE(s.undo);
  EXPECT_FALSE(s.paste);

  Char(h, '1');
  Char(h, '2');
  h.edit.SetSel(0, 1);
  s = StatesOf(h.edit);
  EXPECT_TRUE(s.undo);
  EXPECT_TRUE(s.cut);
  EXPECT_TRUE(s.copy);
  EXPECT_TRUE(s.del);

  SetClipboardText(h.host, "77");
  EXPECT_TRUE(StatesOf(h.edit).paste);
}

// With s_lcid at 0, the first menu reads the system locale and keeps it. Each menu has 10 items:
// seven commands plus separators at positions 1, 6 and 8. Only 2052 gets the Chinese texts; 1033
// and 1028 both get the English ones.
TEST_F(NumberEditTest, MenuTextsFollowTheSystemLocale) {
  struct Item {
    int id;
    const wchar_t* english;
    const wchar_t* chinese;
  };
  const Item items[] = {
      {ID_NE_UNDO, L"&Undo", L"撤消(&U)"},        {ID_NE_CUT, L"Cu&t", L"剪切(&T)"},
      {ID_NE_COPY, L"&Copy", L"复制(&C)"},        {ID_NE_PASTE, L"&Paste", L"粘贴(&P)"},
      {ID_NE_DELETE, L"&Delete", L"删除(&D)"},    {ID_NE_SELECT_ALL, L"Select &All", L"全选(&A)"},
      {ID_NE_FONT, L"&Font ...", L"字体(&F)..."},
  };
  NumberEditHost h;
  CNumberEdit::s_lcid = 0;  // read from the system on the first menu, then kept
  ::DestroyMenu(h.edit.CreateContextMenu());
  EXPECT_EQ(CNumberEdit::s_lcid, ::GetSystemDefaultLCID());
  for (LCID lcid : {LCID{1033}, LCID{2052}, LCID{1028}}) {
    SCOPED_TRACE(lcid);
    CNumberEdit::s_lcid = lcid;
    HMENU menu = h.edit.CreateContextMenu();
    ASSERT_EQ(::GetMenuItemCount(menu), 10);
    for (int separator : {1, 6, 8}) {
      EXPECT_EQ(::GetMenuState(menu, separator, MF_BYPOSITION) & MF_SEPARATOR,
                static_cast<UINT>(MF_SEPARATOR));
    }
    for (const Item& item : items) {
      wchar_t text[64] = L"";
      ::GetMenuStringW(menu, item.id, text, 64, MF_BYCOMMAND);
      EXPECT_STREQ(text, lcid == 2052 ? item.chinese : item.english);
    }
    ::DestroyMenu(menu);
  }
}

// Select All may reach past the three digits, because a rich edit can count a final paragraph
// mark, hence EXPECT_GE. Delete followed by Undo brings back "123".
TEST_F(NumberEditTest, MenuCommandsEditThePastePlainTextOnly) {
  NumberEditHost h;
  Char(h, '1');
  Char(h, '2');
  Char(h, '3');
  ::SendMessageA(h.edit.m_hWnd, WM_COMMAND, ID_NE_SELECT_ALL, 0);
  CHARRANGE range{};
  h.edit.GetSel(range);
  EXPECT_EQ(range.cpMin, 0);
  EXPECT_GE(range.cpMax, 3);
  ::SendMessageA(h.edit.m_hWnd, WM_COMMAND, ID_NE_DELETE, 0);
  EXPECT_EQ(h.edit.GetWindowText(), "");
  ::SendMessageA(h.edit.m_hWnd, WM_COMMAND, ID_NE_UNDO, 0);
  EXPECT_EQ(h.edit.GetWindowText(), "123");

  // Plain text and rich text on the clipboard: the plain one is pasted.
  ASSERT_TRUE(::OpenClipboard(h.host));
  ::EmptyClipboard();
  const char plain[] = "456";
  const char rich[] = "{\\rtf1\\ansi {\\b 999}}";
  // Both formats are put on the clipboard in one open session, and each size includes its
  // terminator. Paste at the end must take only the CF_TEXT "456", giving "123456"; cutting
  // characters 0 to 2 then leaves "3456".
  for (auto [format, text, size] :
       {std::tuple{UINT{CF_TEXT}, plain, sizeof plain},
        std::tuple{::RegisterClipboardFormatA("Rich Text Format"), rich, sizeof rich}}) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(memory), text, size);
    ::GlobalUnlock(memory);
    ::SetClipboardData(format, memory);
  }
  ::CloseClipboard();
  h.edit.SetSel(3, 3);
  ::SendMessageA(h.edit.m_hWnd, WM_COMMAND, ID_NE_PASTE, 0);
  EXPECT_EQ(h.edit.GetWindowText(), "123456");  // not the rich text's 999

  h.edit.SetSel(0, 2);
  ::SendMessageA(h.edit.m_hWnd, WM_COMMAND, ID_NE_CUT, 0);
  EXPECT_EQ(h.edit.GetWindowText(), "3456");
}

// Underline is set on the text and on the default format, so the dialog must open with its
// underline box checked. That shows it starts from the control's format and not from a blank font.
TEST_F(NumberEditTest, FontDialogStartsFromTheFormatAndAppliesToTheWordAtTheCaret) {
  NumberEditHost h;
  h.edit.SetWindowText("111 222 333");
  CHARFORMATA start{};
  start.cbSize = sizeof start;
  start.dwMask = CFM_UNDERLINE;
  start.dwEffects = CFE_UNDERLINE;
  h.edit.SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&start));
  h.edit.SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&start));
  // "222" spans characters 4 to 6, so the caret at 5 with nothing selected puts the word at range
  // 4 to 7.
  h.edit.SetSel(5, 5);  // inside "222", nothing selected

  LRESULT underlineShown = -1;
  guitest::DialogWatcher watcher([&](HWND fontDialog) {
    // The dialog starts from the control's format (underlined); tick
    // Strikeout and confirm.
    underlineShown = ::SendMessageA(::GetDlgItem(fontDialog, 1041), BM_GETCHECK, 0, 0);
    ::SendMessageA(::GetDlgItem(fontDialog, 1040), BM_CLICK, 0, 0);
    guitest::PostOk(fontDialog);
  });
  ::SendMessageA(h.edit.m_hWnd, WM_COMMAND, ID_NE_FONT, 0);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(underlineShown, BST_CHECKED);

  // The mask is checked as well as the effect, because the effect bit alone does not say whether
  // strikeout is set for the whole range.
  auto struckAt = [&h](LONG from, LONG to) {
    CHARFORMATA format{};
    h.edit.SetSel(from, to);
    h.edit.GetSelectionCharFormat(format);
    return (format.dwMask & CFM_STRIKEOUT) && (format.dwEffects & CFE_STRIKEOUT);
  };
  EXPECT_TRUE(struckAt(4, 7));   // the word at the caret
  EXPECT_FALSE(struckAt(0, 3));  // the others keep their format
  EXPECT_FALSE(struckAt(8, 11));
}

}  // namespace
