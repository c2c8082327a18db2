// The listing file of the Windows program, written through the main dialog:
// the whole 32-bit range in bounded memory, and the replace-when-complete
// path that keeps an earlier file when the new one cannot take its name or
// is marked read-only; and the hidden temporary file itself, which goes when
// the process ends early.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "generate/temporary_file.h"
#include "res/resource.h"
#include "tests/win32/gui_test_support.h"
#include "window/generator_dlg.h"

namespace {

using guitest::DialogWatcher;
using guitest::PumpMessages;
using guitest::WindowText;

class ListingFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dlg.Create(nullptr)); }
  void TearDown() override {
    dlg.DestroyWindow();
    PumpMessages(20);
  }

  void Generate(const char* min, const char* max, bool window) {
    ::SetWindowTextA(dlg.GetDlgItem(IDC_MIN), min);
    ::SetWindowTextA(dlg.GetDlgItem(IDC_MAX), max);
    ::SendMessageA(dlg.GetDlgItem(IDC_TEXT_FILE), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageA(dlg.GetDlgItem(IDC_LEFT_WINDOW), BM_SETCHECK,
                   window ? BST_CHECKED : BST_UNCHECKED, 0);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDOK)));
    PumpMessages(20);
  }

  // length bytes of the file from offset (from its end when negative).
  static std::string ReadPart(const char* name, LONGLONG offset, DWORD length) {
    HANDLE file =
        ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    LARGE_INTEGER position;
    position.QuadPart = offset;
    ::SetFilePointerEx(file, position, nullptr, offset < 0 ? FILE_END : FILE_BEGIN);
    std::string bytes(length, '\0');
    DWORD read = 0;
    ::ReadFile(file, bytes.data(), length, &read, nullptr);
    ::CloseHandle(file);
    bytes.resize(read);
    return bytes;
  }

  static bool PartFilesLeft() {
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA("*.part", &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    return true;
  }

  guitest::TempCurrentDirectory directory;
  CGeneratorDlg dlg;
};

// Another thread that asks the dialog, every 100 ms while a request runs,
// what its "Output" caption reads (WM_GETTEXT, sent with a 250 ms time
// limit) and whether Close is greyed; once, midway, it also clicks "--&>",
// which must not start anything while the request runs.
class Prober {
 public:
  explicit Prober(CGeneratorDlg& dlg) : m_dlg(dlg), m_thread([this] { Run(); }) {}
  ~Prober() { Stop(); }
  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }

  int probes = 0, answered = 0, closeGreyed = 0;
  std::vector<std::string> captions;  // as read, in order

 private:
  void Run() {
    const HWND group = m_dlg.GetDlgItem(IDC_OUTPUT_GROUP);
    while (!m_stop) {
      ::Sleep(100);
      if (m_stop) break;
      char text[64] = "";
      DWORD_PTR length = 0;
      ++probes;
      if (::SendMessageTimeoutA(group, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                                SMTO_NORMAL, 250, &length)) {
        ++answered;
        captions.push_back(text);
      }
      closeGreyed += m_dlg.IsCloseGreyed();
      if (probes == 5) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutA(m_dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ARROW_RIGHT, BN_CLICKED),
                              reinterpret_cast<LPARAM>(m_dlg.GetDlgItem(IDC_ARROW_RIGHT)),
                              SMTO_NORMAL, 250, &ignored);
      }
    }
  }

  CGeneratorDlg& m_dlg;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// Whether text reads "Output: " and a percentage.
bool IsPercentage(const std::string& text) {
  unsigned percent = 0;
  char sign = 0;
  return std::sscanf(text.c_str(), "Output: %u%c", &percent, &sign) == 2 && sign == '%' &&
         percent <= 100;
}

// Whether text reads "Output: " and milliseconds with three decimals.
bool IsMilliseconds(const std::string& text) {
  unsigned whole = 0, thousandths = 0;
  char unit[3] = "";
  return std::sscanf(text.c_str(), "Output: %u.%3u%2s", &whole, &thousandths, unit) == 3 &&
         std::string(unit) == "ms" && text[text.size() - 6] == '.';
}

// While a long listing is written to its file, or filled into the window,
// the dialog answers other threads, its caption counts up, Close stays
// greyed and a click on an arrow starts nothing; the caption ends with the
// time of the rendering as before.
TEST_F(ListingFileTest, LongOutputKeepsTheDialogAnsweringAndCountsUp) {
  struct Case {
    const char* max;
    bool file, window;
  };
  // Each takes a few seconds under Wine: tens of probes.
  for (const Case c : {Case{"3000000000", true, false}, Case{"5000000", false, true}}) {
    SCOPED_TRACE(c.max);
    ::SetWindowTextA(dlg.GetDlgItem(IDC_MIN), "1");
    ::SetWindowTextA(dlg.GetDlgItem(IDC_MAX), c.max);
    ::SendMessageA(dlg.GetDlgItem(IDC_TEXT_FILE), BM_SETCHECK, c.file ? BST_CHECKED : 0, 0);
    ::SendMessageA(dlg.GetDlgItem(IDC_LEFT_WINDOW), BM_SETCHECK, c.window ? BST_CHECKED : 0, 0);
    Prober prober(dlg);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDOK)));
    prober.Stop();
    PumpMessages(20);

    ASSERT_GE(prober.probes, 10) << "the request ended too soon for this test";
    EXPECT_GE(prober.answered * 10, prober.probes * 9)
        << prober.answered << " of " << prober.probes;
    std::set<std::string> percentages;
    for (const std::string& caption : prober.captions) {
      EXPECT_TRUE(IsPercentage(caption) || IsMilliseconds(caption)) << caption;
      if (IsPercentage(caption)) percentages.insert(caption);
    }
    EXPECT_GE(percentages.size(), 3u);
    // Close greyed at every probe but those of the first and last moments.
    EXPECT_GE(prober.closeGreyed + 3, prober.probes);
    const std::string caption = WindowText(dlg.GetDlgItem(IDC_OUTPUT_GROUP));
    EXPECT_TRUE(IsMilliseconds(caption)) << caption;
    EXPECT_FALSE(dlg.IsCloseGreyed());
    EXPECT_TRUE(::IsWindowEnabled(dlg.GetDlgItem(IDOK)));
    EXPECT_EQ(WindowText(dlg.GetDlgItem(IDC_MIN)), "1");  // the arrow did nothing
    EXPECT_EQ(WindowText(dlg.GetDlgItem(IDC_MAX)), c.max);
  }
}

// 2.2 GB from a 32-bit process, which could never hold it in one block.
TEST_F(ListingFileTest, WholeRangeToTheFileAlone) {
  DialogWatcher watcher;
  Generate("0", "4294967295", false);
  EXPECT_TRUE(watcher.seen.empty()) << watcher.seen[0].text;
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(::GetFileAttributesExA("P[0,4294967295].txt", GetFileExInfoStandard, &data));
  const uint64_t size = uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
  EXPECT_EQ(size, 2206763134u);
  EXPECT_EQ(ReadPart("P[0,4294967295].txt", 0, 77),
            "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97\r\n\r\n101");
  EXPECT_EQ(ReadPart("P[0,4294967295].txt", -90, 90),
            "\r\n4294967111 4294967143 4294967161 4294967189 4294967197 4294967231 4294967279"
            "\r\n4294967291");
  EXPECT_EQ(::SendMessageA(dlg.GetDlgItem(IDC_TEXT_FILE), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(PartFilesLeft());
  ::DeleteFileA("P[0,4294967295].txt");
}

// With the window ticked the listing needs one block of 2.2 GB and the list
// of 813 MB besides: more than a 32-bit process can address, whatever the
// physical memory. The message says what the listing needs.
TEST_F(ListingFileTest, WholeRangeForTheWindowGetsTheHonestMessage) {
  DialogWatcher watcher;
  Generate("0", "4294967295", true);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].caption, "out of memory");
  EXPECT_EQ(watcher.seen[0].text.rfind("The listing needs ", 0), 0u) << watcher.seen[0].text;
  EXPECT_EQ(guitest::ReadFileBytes("P[0,4294967295].txt"), "<missing>");
}

// The earlier file is held open without delete sharing, so the finished new
// file cannot replace it: the earlier one stays whole, the new one is gone.
TEST_F(ListingFileTest, EarlierFileSurvivesAFailedReplace) {
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "file and window" : "file alone");
    HANDLE earlier = ::CreateFileA("P[1,1000].txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(earlier, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(earlier, "earlier", 7, &written, nullptr);
    DialogWatcher watcher;
    Generate("1", "1000", window);
    ::CloseHandle(earlier);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].text, "Can't create the file \"P[1,1000].txt\" !");
    EXPECT_EQ(::SendMessageA(dlg.GetDlgItem(IDC_TEXT_FILE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(guitest::ReadFileBytes("P[1,1000].txt"), "earlier");
    EXPECT_FALSE(PartFilesLeft());
    ::DeleteFileA("P[1,1000].txt");
  }
}

// An earlier file marked read-only is refused, as opening it for writing
// would be, before anything is written; it stays as it was.
TEST_F(ListingFileTest, ReadOnlyEarlierFileIsRefused) {
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "file and window" : "file alone");
    HANDLE earlier = ::CreateFileA("P[1,1000].txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(earlier, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(earlier, "earlier", 7, &written, nullptr);
    ::CloseHandle(earlier);
    DialogWatcher watcher;
    Generate("1", "1000", window);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].text, "Can't create the file \"P[1,1000].txt\" !");
    EXPECT_EQ(::SendMessageA(dlg.GetDlgItem(IDC_TEXT_FILE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(guitest::ReadFileBytes("P[1,1000].txt"), "earlier");
    EXPECT_NE(::GetFileAttributesA("P[1,1000].txt") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(PartFilesLeft());
    ::SetFileAttributesA("P[1,1000].txt", FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA("P[1,1000].txt");
  }
}

// The attributes of the one temporary file beside "x.txt" in folder, or
// INVALID_FILE_ATTRIBUTES when there is none (or more than one).
DWORD TemporaryFileAttributes(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "\\.x.txt.*.part").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  const bool more = ::FindNextFileA(search, &found);
  ::FindClose(search);
  return more ? INVALID_FILE_ATTRIBUTES : found.dwFileAttributes;
}

// The file is hidden while it is written and a plain file once it has
// taken its name.
TEST(TemporaryFile, HiddenUntilCommitted) {
  guitest::TempCurrentDirectory directory;
  taravel::TemporaryFile file;
  ASSERT_TRUE(file.Create("x.txt"));
  ASSERT_TRUE(file.Write("abc", 3));
  const DWORD attributes = TemporaryFileAttributes(".");
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(::GetFileAttributesA("x.txt") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(TemporaryFileAttributes("."), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(guitest::ReadFileBytes("x.txt"), "abc");
  ::DeleteFileA("x.txt");
}

// A process that ends through exit while it writes (no destructor runs)
// removes its temporary file on the way out.
[[noreturn]] void ExitWhileWriting(const std::string& folder) {
  auto* file = new taravel::TemporaryFile;  // never destroyed
  const bool written = file->Create((folder + "\\x.txt").c_str()) && file->Write("abc", 3);
  std::exit(written && TemporaryFileAttributes(folder) != INVALID_FILE_ATTRIBUTES ? 3 : 4);
}

TEST(TemporaryFile, RemovedWhenTheProcessExits) {
  char temp[MAX_PATH];
  ASSERT_NE(::GetTempPathA(MAX_PATH, temp), 0u);
  const std::string folder = std::string(temp) + "taravel-exit-while-writing";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  WIN32_FIND_DATAA found;  // what an earlier failed run left
  HANDLE search = ::FindFirstFileA((folder + "\\.x.txt.*.part").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do
      ::DeleteFileA((folder + "\\" + found.cFileName).c_str());
    while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  EXPECT_EXIT(ExitWhileWriting(folder), ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(TemporaryFileAttributes(folder), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(guitest::ReadFileBytes(folder + "\\x.txt"), "<missing>");
  ::RemoveDirectoryA(folder.c_str());
}

}  // namespace
