// The program's resources as the program sees them: both languages of the
// dialog templates, the icon, the version block, the common controls 6
// manifest; and the help loader's silent failure.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/win32/gui_test_support.h"
#include "win32/help_loader.h"
#include "window/generator_dlg.h"

namespace {

constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

struct TemplateHeader {
  short cx, cy;
  WORD pointSize;
  std::wstring face;
  std::wstring caption;
};

// Reads the header of a DLGTEMPLATEEX resource.
bool ReadTemplate(UINT id, LANGID language, TemplateHeader& header) {
  // The language argument picks that language's copy of the template; if the resource lacks that
  // language, the lookup fails and the function returns false.
  HRSRC resource = ::FindResourceExA(nullptr, RT_DIALOG, MAKEINTRESOURCEA(id), language);
  if (!resource) return false;
  const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(nullptr, resource)));
  // A DLGTEMPLATEEX starts with dlgVer 1 and the signature 0xFFFF, so an old-style DLGTEMPLATE is
  // rejected here.
  if (words[0] != 1 || words[1] != 0xFFFF) return false;  // dlgVer, signature
  // helpID, exStyle, style (3 DWORDs), cDlgItems, x, y, cx, cy.
  const WORD* p = words + 2 + 6;
  // p now stands at cDlgItems: it started two words for dlgVer and signature, plus six words for
  // helpID, exStyle and style, past the start.
  p += 1;  // cDlgItems
  p += 2;  // x, y
  // cx and cy are in dialog units and stored signed, as the template declares them.
  header.cx = static_cast<short>(*p++);
  header.cy = static_cast<short>(*p++);
  // A 0xFFFF word is followed by an ordinal word, so it takes two words. Anything else is a
  // null-terminated UTF-16 string, and a lone 0 counts as an empty string of one word.
  auto skip = [&p]() {  // menu or class: 0, 0xFFFF ordinal, or a string
    if (*p == 0xFFFF) {
      p += 2;
    } else {
      while (*p++) {
      }
    }
  };
  // The menu comes first, then the window class, and the caption follows both.
  skip();
  skip();
  header.caption = reinterpret_cast<const wchar_t*>(p);
  // The +1 steps past the caption's terminator to reach pointsize.
  p += header.caption.size() + 1;
  header.pointSize = *p++;
  // weight takes one WORD; italic and charset take one byte each, which together fill the second
  // WORD.
  p += 2;  // weight, italic + charset
  header.face = reinterpret_cast<const wchar_t*>(p);
  return true;
}

// Both languages must share size and caption and differ only in point size and face.
TEST(ResourcesTest, TemplatesInBothLanguagesDifferOnlyInTheFont) {
  struct Expected {
    UINT id;
    short cx, cy;
    const wchar_t* caption;
  };
  for (const Expected& e : {Expected{IDD_TARAVEL_DIALOG, 320, 200, L"Taravel V6.0.0.3"},
                            Expected{IDD_ABOUTBOX, 235, 55, L"About Taravel"}}) {
    TemplateHeader english, chinese;
    ASSERT_TRUE(ReadTemplate(e.id, kEnglish, english));
    ASSERT_TRUE(ReadTemplate(e.id, kChinese, chinese));
    EXPECT_EQ(english.cx, e.cx);
    EXPECT_EQ(english.cy, e.cy);
    EXPECT_EQ(english.caption, e.caption);
    EXPECT_EQ(english.pointSize, 8);
    EXPECT_EQ(english.face, L"MS Shell Dlg");
    EXPECT_EQ(chinese.cx, e.cx);
    EXPECT_EQ(chinese.cy, e.cy);
    EXPECT_EQ(chinese.caption, e.caption);
    EXPECT_EQ(chinese.pointSize, 9);
    EXPECT_EQ(chinese.face, L"宋体");
  }
}

struct ControlInfo {
  int id;
  std::string className;
  std::string text;
  DWORD style;
};

// Each child EnumChildWindows visits is appended in turn. Returning TRUE keeps the enumeration
// going.
BOOL CALLBACK CollectControl(HWND hwnd, LPARAM param) {
  auto* controls = reinterpret_cast<std::vector<ControlInfo>*>(param);
  controls->push_back({::GetDlgCtrlID(hwnd), guitest::ClassName(hwnd), guitest::WindowText(hwnd),
                       static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE))});
  return TRUE;
}

// The language must be set before Create so that the dialog loads that template. It is reset to
// English afterwards, so later tests see the default. If Create fails, the vector comes back empty
// and the caller's size assertions report it.
std::vector<ControlInfo> ControlsOfMainDialog(LANGID language) {
  win::SetDialogLanguage(language);
  CGeneratorDlg dlg;
  std::vector<ControlInfo> controls;
  if (dlg.Create(nullptr)) {
    ::EnumChildWindows(dlg.m_hWnd, CollectControl, reinterpret_cast<LPARAM>(&controls));
    dlg.DestroyWindow();
  }
  win::SetDialogLanguage(kEnglish);
  return controls;
}

TEST(ResourcesTest, MainDialogHasItsControlsInTabOrderInBothLanguages) {
  const std::vector<ControlInfo> english = ControlsOfMainDialog(kEnglish);
  const std::vector<ControlInfo> chinese = ControlsOfMainDialog(kChinese);
  struct Expected {
    int id;
    const char* className;
    const char* text;
  };
  const Expected expected[] = {
      {IDOK, "Button", "&Generate"},
      {IDC_OUTPUT, "RichEdit20A", nullptr},  // the welcome text
      {-1, "Static", "mi&n="},
      {IDC_MIN, "Edit", "1"},
      {-1, "Static", "ma&x="},
      {IDC_MAX, "Edit", "1000000"},
      {IDC_ARROW_LEFT, "Button", "&<--"},
      {IDC_ARROW_RIGHT, "Button", "--&>"},
      {-1, "Static", "timer:"},
      {IDC_TIMER, "Static", "00:00:00.000"},
      {-1, "Static", "count:"},
      {IDC_COUNT, "Static", "-----------"},
      {IDC_OUTPUT_GROUP, "Button", "Output"},
      {IDC_LEFT_WINDOW, "Button", "left &window"},
      {IDC_TEXT_FILE, "Button", "text &file"},
      {IDC_OUTPUT_SIZE, "Static", "size of output"},
      {IDC_MORE, "Button", "&More ..."},
  };
  // These size checks come before any indexing into the vectors.
  ASSERT_EQ(english.size(), std::size(expected));
  ASSERT_EQ(chinese.size(), std::size(expected));
  for (size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(english[i].id, expected[i].id);
    EXPECT_EQ(english[i].className, expected[i].className);
    // A null expected text skips the check, as for the rich edit's welcome text. The Chinese text
    // is still compared with the English one.
    if (expected[i].text) {
      EXPECT_EQ(english[i].text, expected[i].text);
    }
    EXPECT_EQ(chinese[i].id, english[i].id);
    EXPECT_EQ(chinese[i].text, english[i].text);
    EXPECT_EQ(chinese[i].style, english[i].style);
  }
  // The indices follow expected[]: 0 is Generate, 1 the output, 3 IDC_MIN and 15 IDC_OUTPUT_SIZE.
  EXPECT_TRUE(english[0].style & BS_DEFPUSHBUTTON);
  EXPECT_TRUE(english[1].style & ES_READONLY);
  EXPECT_TRUE(english[3].style & ES_NUMBER);
  EXPECT_TRUE(english[15].style & WS_DISABLED);
}

TEST(ResourcesTest, IconIsOne32x32ImageOf16Colours) {
  HRSRC group = ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  // A group icon directory is a 6-byte header of reserved, type and count, followed by one 14-byte
  // entry per image.
  const auto* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, group)));
  const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
  ASSERT_EQ(count, 1);
  const BYTE* entry = directory + 6;
  EXPECT_EQ(entry[0], 32);                                  // width
  EXPECT_EQ(entry[1], 32);                                  // height
  EXPECT_EQ(entry[2], 16);                                  // colours
  // Inside an entry, width, height, colour count and reserved take one byte each and planes takes
  // two, so wBitCount sits at offset 6. 16 colours need 4 bits.
  EXPECT_EQ(*reinterpret_cast<const WORD*>(entry + 6), 4);  // bits per pixel
}

std::string VersionString(const std::vector<BYTE>& block, const char* name) {
  const std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(block.data(), path.c_str(), &value, &length)) return "<none>";
  return static_cast<const char*>(value);
}

TEST(ResourcesTest, VersionBlock) {
  char path[MAX_PATH];
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD handle = 0;
  // A size of 0 on failure leaves the vector empty, which the next assertion catches.
  std::vector<BYTE> block(::GetFileVersionInfoSizeA(path, &handle));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(::GetFileVersionInfoA(path, 0, static_cast<DWORD>(block.size()), block.data()));
  EXPECT_EQ(VersionString(block, "FileDescription"), "Generate prime numbers in order.");
  EXPECT_EQ(VersionString(block, "FileVersion"), "2006-09-29");
  EXPECT_EQ(VersionString(block, "ProductVersion"), "6, 0, 0, 3");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path "\\" yields the VS_FIXEDFILEINFO.
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // The high and low words of each DWORD hold two version parts. For example, 0x00060000 and
  // 0x00000003 give 6, 0, 0, 3, matching ProductVersion.
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00060000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000003u);
}

TEST(ResourcesTest, ManifestBringsCommonControls6) {
  // With the manifest the loader binds comctl32 from the side-by-side store,
  // version 6, instead of the system directory's version 5.
  HMODULE comctl = ::GetModuleHandleA("comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(comctl, path, MAX_PATH);
  std::string lower = path;
  // The path is lowercased so the substring checks don't depend on its case.
  for (char& c : lower)
    c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(lower.find("winsxs"), std::string::npos) << path;
  EXPECT_NE(lower.find("common-controls_6595b64144ccf1df_6."), std::string::npos) << path;
}

TEST(HelpLoaderTest, MissingHelpFileFailsSilently) {
  // Counting this thread's windows before and after, with messages pumped in between, shows that
  // the failed call opened no window, such as an error box.
  const size_t windowsBefore = guitest::ThreadWindows().size();
  EXPECT_EQ(CallHtmlHelp(nullptr, "no-such-help-file.chm", 0 /* HH_DISPLAY_TOPIC */, 0), nullptr);
  guitest::PumpMessages(50);
  EXPECT_EQ(guitest::ThreadWindows().size(), windowsBefore);
}

}  // namespace
