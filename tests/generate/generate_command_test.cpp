// The Generate command through a recording view: the order of its calls and
// texts for every kind of request, the memory checks, the streamed file
// against the one-buffer file and primesieve's primes, and the listing
// file's safe replacement of an earlier file under planted faults.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <primesieve.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_tables.h"
#include "engine/prime_list.h"
#include "engine/prime_slices.h"
#include "generate/generate_command.h"
#include "generate/system_services.h"
#include "generate/temporary_file.h"
#include "res/resource.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

// A GenerateView without a window: records every call in order.
class RecordingView final : public GenerateView {
 public:
  std::vector<std::string> calls;
  std::map<int, std::string> items, tips;
  std::string output;
  bool valid = true;  // what UpdateData(true) reports

  bool UpdateData(bool save) override {
    Record("UpdateData(" + std::to_string(save) + ")");
    return !save || valid;
  }
  void SetItemText(int id, const char* text) override {
    items[id] = text;
    Record("SetItemText(" + std::to_string(id) + ", " + text + ")");
  }
  void UpdateTipText(int id, const char* text) override {
    tips[id] = text;
    Record("UpdateTipText(" + std::to_string(id) + ", " + text + ")");
  }
  void SetOutputText(const char* text) override {
    output = text;
    Record(text == WelcomeText ? "SetOutputText(WelcomeText)" : "SetOutputText(...)");
  }
  void EnableGenerate(bool on) override { Record("EnableGenerate(" + std::to_string(on) + ")"); }
  void FocusGenerate() override { Record("FocusGenerate"); }
  void EnableClose(bool on) override { Record("EnableClose(" + std::to_string(on) + ")"); }
  void ShowError(const char* text, const char* caption) override {
    Record(std::string("ShowError(") + text + ", " + caption + ")");
  }
  void Beep() override { Record("Beep"); }
  void BringToFront() override { Record("BringToFront"); }
  void ShowNormal() override { Record("ShowNormal"); }
  // Kept apart from the calls: a listing reports its progress any number
  // of times. progress: the advances of the streamed write.
  void OnRequestStep(const RequestStep& step) override {
    steps.push_back(step);
    if (step.stage == RequestStage::Writing && step.done != 0)
      progress.push_back({step.done, step.total});
  }
  std::vector<RequestStep> steps;
  std::vector<std::pair<uint64_t, uint64_t>> progress;

  // The stages announced, a stage announced again in a row counted once.
  std::vector<RequestStage> Stages() const {
    std::vector<RequestStage> stages;
    for (const RequestStep& step : steps)
      if (stages.empty() || stages.back() != step.stage) stages.push_back(step.stage);
    return stages;
  }

  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& call : calls)
      n += call.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  void Record(std::string call) { calls.push_back(std::move(call)); }
};

AvailableMemory TinyMemory() {
  return {1000000, NoMemoryLimit, NoMemoryLimit};
}

AvailableMemory PlentyOfMemory() {
  return {NoMemoryLimit, NoMemoryLimit, NoMemoryLimit};
}

// Each test runs in a fresh temporary directory, without a counter (so every
// time reads 0) and with the real memory probe.
class GenerateCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("taravel-generate-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    SetPerformanceCounter(false, 1);
    SetAvailableMemoryProbe(nullptr);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
    SetFileStepHook(nullptr);
    SetAvailableMemoryProbe(nullptr);
    SetListingSliceNumbers(0);
    ProbePerformanceCounter();
  }

  RecordingView Run(uint32_t min, uint32_t max, bool file, bool window) {
    RecordingView view;
    view.m_nMin = min;
    view.m_nMax = max;
    view.m_bTextFile = file;
    view.m_bLeftWindow = window;
    RunGenerate(view);
    return view;
  }

  static std::string ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // The size and the first 16 bytes of a file: a failure shows no more.
  static std::string Head(const char* name) {
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    const auto size = static_cast<long long>(in.tellg());
    in.seekg(0);
    std::string head(16, '\0');
    in.read(head.data(), 16);
    head.resize(static_cast<size_t>(in.gcount()));
    return std::to_string(size) + " bytes: " + head;
  }

  static std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path saved_, dir_;
};

const std::vector<std::string> EndOfRequest = {"BringToFront", "UpdateData(0)", "ShowNormal",
                                               "EnableGenerate(1)", "FocusGenerate"};

TEST_F(GenerateCommand, CountOnlyRequestMakesEveryCallInOrder) {
  const RecordingView view = Run(1, 1000000, false, false);
  std::vector<std::string> expected = {"UpdateData(1)",
                                       "UpdateData(0)",
                                       "EnableGenerate(0)",
                                       "SetItemText(1005, Output)",
                                       "UpdateTipText(1002, )",
                                       "SetItemText(1003, 0.000000 s)",
                                       "SetItemText(1004, 78,498)",
                                       "UpdateTipText(1006, 538,471 character(s))",
                                       "UpdateTipText(1007, 6,989 line(s); 545,459 byte(s))",
                                       "SetItemText(1010, 545,459)",
                                       "Beep",
                                       "UpdateData(0)",
                                       "SetOutputText(WelcomeText)"};
  expected.insert(expected.end(), EndOfRequest.begin(), EndOfRequest.end());
  EXPECT_EQ(view.calls, expected);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(std::string(WelcomeText)
                  .starts_with("\r\n    Generate prime numbers [min, max] in order.\r\n    ( If "
                               "max is equal to min, then factorize it. )\r\n\r\n    Version: "
                               "6, 0, 0, 3    Last Modified: 2006-09-29\r\n\r\n  "
                               "====================================================\r\n\r\n"));
}

TEST_F(GenerateCommand, ListingToAFile) {
  const RecordingView view = Run(1, 100, true, false);
  EXPECT_EQ(ReadFile("P[1,100].txt"),
            "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97");
  EXPECT_EQ(view.tips.at(IDC_LEFT_WINDOW), "70 character(s)");
  EXPECT_EQ(view.tips.at(IDC_TEXT_FILE), "1 line(s); 70 byte(s)");
  EXPECT_EQ(view.items.at(IDC_OUTPUT_SIZE), "70");
  EXPECT_EQ(view.tips.at(IDC_OUTPUT), "Generate prime numbers: 0.000000s");
  EXPECT_EQ(view.items.at(IDC_OUTPUT_GROUP), "Output: 0.000ms");
  EXPECT_EQ(view.output, WelcomeText);
  EXPECT_EQ(view.m_bTextFile, 1);
}

TEST_F(GenerateCommand, ListingToFileAndWindow) {
  const RecordingView view = Run(1, 200, true, true);
  const std::string small =
      "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97";
  const std::string large =
      "101 103 107 109 113 127 131 137 139 149 151 157 163 167 173 179 181 191 193 197";
  EXPECT_EQ(ReadFile("P[1,200].txt"), small + "\r\n\r\n" + large + "\r\n199");
  EXPECT_EQ(view.output, small + "\n\n" + large + " 199");
  EXPECT_EQ(view.tips.at(IDC_LEFT_WINDOW), "155 character(s)");
  EXPECT_EQ(view.tips.at(IDC_TEXT_FILE), "4 line(s); 158 byte(s)");
  EXPECT_EQ(view.Count("EnableClose(0)"), 1u);
  EXPECT_EQ(view.Count("EnableClose(1)"), 1u);
}

TEST_F(GenerateCommand, FactorizationOfASingleNumber) {
  struct Case {
    bool file, window;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(::testing::Message() << "file " << c.file << ", window " << c.window);
    std::filesystem::remove("P_97.txt");
    const RecordingView view = Run(97, 97, c.file, c.window);
    EXPECT_EQ(view.items.at(IDC_COUNT), "1");
    EXPECT_EQ(view.tips.at(IDC_OUTPUT).rfind("Factorization took 0.", 0), 0u);
    EXPECT_EQ(view.tips.at(IDC_LEFT_WINDOW), "28 character(s)");
    EXPECT_EQ(view.tips.at(IDC_TEXT_FILE), "1 line(s); 23 byte(s)");
    EXPECT_EQ(view.items.at(IDC_OUTPUT_SIZE), "23");
    EXPECT_EQ(view.output, c.window ? "\r\n\r\n\t\"97\" is a prime number." : WelcomeText);
    if (c.file) {
      EXPECT_EQ(ReadFile("P_97.txt"), "\"97\" is a prime number.");
    } else {
      EXPECT_TRUE(Files().empty());
    }
  }
  Run(1000003, 1000003, true, false);
  EXPECT_EQ(ReadFile("P_1,000,003.txt"), "\"1,000,003\" is a prime number.");
}

TEST_F(GenerateCommand, RangesWithoutPrimes) {
  struct Case {
    uint32_t min, max;
    const char* file;
    const char* window;
  };
  const Case cases[] = {
      {1, 1, "P_1.txt", "\r\n\r\n\tNo prime number is in the range of [1,1]!"},
      {0, 0, "P_0.txt", "\r\n\r\n\tNo prime number is in the range of [0,0]!"},
      {24, 28, "P[24,28].txt", "\r\n\r\n\tNo prime number is in the range of [24,28]!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RecordingView view = Run(c.min, c.max, true, true);
    EXPECT_EQ(view.items.at(IDC_COUNT), "0");
    EXPECT_TRUE(std::filesystem::exists(c.file));
    EXPECT_EQ(std::filesystem::file_size(c.file), 0u);
    EXPECT_EQ(view.output, c.window);
    EXPECT_EQ(view.tips.at(IDC_LEFT_WINDOW),
              std::to_string(std::string(c.window).size()) + " character(s)");
    EXPECT_EQ(view.tips.at(IDC_TEXT_FILE), "0 line(s); 0 byte(s)");
  }
}

TEST_F(GenerateCommand, ListingLargerThanTheAvailableMemory) {
  SetAvailableMemoryProbe(TinyMemory);
  const RecordingView view = Run(0, 4294967295u, true, true);
  EXPECT_EQ(view.items.at(IDC_COUNT), "203,280,221");
  EXPECT_EQ(view.tips.at(IDC_LEFT_WINDOW), "2,178,719,354 character(s)");
  EXPECT_EQ(view.tips.at(IDC_TEXT_FILE), "28,043,781 line(s); 2,206,763,134 byte(s)");
  EXPECT_EQ(view.Count("ShowError(Your physical memory available is only 1,000,000 bytes! \n\n"
                       "Please increase the \"min\" value, or decrease the \"max\" value. , "
                       "out of memory)"),
            1u);
  EXPECT_EQ(view.m_bTextFile, 0);
  EXPECT_EQ(view.m_bLeftWindow, 0);
  EXPECT_EQ(view.tips.at(IDC_OUTPUT), "");  // nothing was collected
  EXPECT_EQ(view.Count("EnableClose"), 0u);
  EXPECT_EQ(view.output, WelcomeText);
  EXPECT_TRUE(Files().empty());
}

// prefix, whole seconds without a leading zero, '.', six digits, suffix.
bool IsSecondsOrMore(const std::string& text, const std::string& prefix,
                     const std::string& suffix) {
  if (text.rfind(prefix, 0) != 0 || text.size() < prefix.size() + suffix.size() + 8) return false;
  const std::string number =
      text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  const size_t dot = number.find('.');
  return text.ends_with(suffix) && dot != std::string::npos && dot >= 1 && number[0] != '0' &&
         number.size() - dot - 1 == 6 &&
         number.find_first_not_of("0123456789.") == std::string::npos;
}

TEST_F(GenerateCommand, TimesOfASecondOrMoreReadRight) {
  SetPerformanceCounter(true, 1);  // every tick now counts as a second
  const RecordingView view = Run(1, 100, true, false);
  EXPECT_TRUE(IsSecondsOrMore(view.items.at(IDC_TIMER), "", " s")) << view.items.at(IDC_TIMER);
  EXPECT_TRUE(IsSecondsOrMore(view.tips.at(IDC_OUTPUT), "Generate prime numbers: ", "s"))
      << view.tips.at(IDC_OUTPUT);
  EXPECT_FALSE(IsSecondsOrMore("0.123456 s", "", " s"));
}

TEST_F(GenerateCommand, FileThatCannotBeCreated) {
  std::filesystem::create_directory("P[1,200].txt");  // the name is taken by a folder
  const RecordingView view = Run(1, 200, true, true);
  EXPECT_EQ(view.Count("ShowError(Can't create the file \"P[1,200].txt\" !, Taravel)"), 1u);
  EXPECT_EQ(view.m_bTextFile, 0);
  // The window still gets the listing, folded as for the window alone.
  EXPECT_EQ(view.output.find("\n\n"), 70u);  // only the empty line between the groups
  EXPECT_EQ(view.output.find("\n", 72), std::string::npos);
}

TEST_F(GenerateCommand, InvalidFieldsChangeNothing) {
  RecordingView view;
  view.valid = false;
  RunGenerate(view);
  EXPECT_EQ(view.calls, std::vector<std::string>{"UpdateData(1)"});
}

TEST_F(GenerateCommand, UnbuiltTablesServeNoRequest) {
  TablesComplete = 0;
  RecordingView view;
  RunGenerate(view);
  TablesComplete = 1;
  ASSERT_EQ(view.calls.size(), 1u);
  EXPECT_EQ(view.calls[0].rfind("ShowError(", 0), 0u);
}

// The one-buffer path in a child process whose address space leaves room
// for the 647 MB text and 180 MB more, less than the text and the 235 MB list
// together. With the real memory figures the address-space limit is seen
// before anything is allocated; with figures that hide it, the list's
// allocation fails after the text's. Both times the message says what the
// listing needs instead of a physical-memory figure.
[[maybe_unused]] bool AddressSpaceShortageIsReported(AvailableMemoryProbe probe) {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  const uint64_t room =
      pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + (647ull << 20) + (180ull << 20);
  const rlimit limit{room, room};
  setrlimit(RLIMIT_AS, &limit);
  SetAvailableMemoryProbe(probe);
  RecordingView view;
  view.m_nMin = 3000000000u;
  view.m_nMax = 4294967295u;
  view.m_bTextFile = 1;
  view.m_bLeftWindow = 1;
  RunGenerate(view);
  const bool textAllocated = view.Count("EnableClose(0)") == 1;
  return textAllocated == (probe == PlentyOfMemory) &&
         view.Count("ShowError(The listing needs 882,460,260 bytes of memory") == 1 &&
         view.m_bTextFile == 0 && view.m_bLeftWindow == 0 &&
         view.items.at(IDC_OUTPUT_GROUP) == "Output" && view.output == WelcomeText &&
         PrimeListArray == nullptr;
}

TEST_F(GenerateCommand, AddressSpaceTooSmallForTheListing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
#else
  for (const AvailableMemoryProbe probe : {QueryAvailableMemory, PlentyOfMemory}) {
    EXPECT_EXIT(std::exit(AddressSpaceShortageIsReported(probe) ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
  }
#endif
}

// The file-only listing is streamed in slices; its file must be byte for byte
// the one the one-buffer path writes when the window is also ticked. Tiny
// slices cross thousands of slice boundaries.
TEST_F(GenerateCommand, StreamedFileIsTheOneBufferFile) {
  struct Case {
    uint32_t min, max, sliceNumbers;
  };
  const Case cases[] = {
      {1, 3000000, 30},
      {1, 3000000, 990},
      {9990, 1000020, 60},
      {99999000, 100001000, 30},
      {2643890, 2643990, 30},
      {4294000000u, 4294967295u, 3000},
      {1, 20000000, PrimeSlices::DefaultSliceNumbers},
      {4294967291u, 4294967291u, 30},  // a single number
      {1000000, 1000000, 30},
  };
  SetAvailableMemoryProbe(TinyMemory);  // the streamed path does not need the one buffer
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "[" << c.min << ", " << c.max << "], slices of " << c.sliceNumbers);
    SetListingSliceNumbers(c.sliceNumbers);
    const RecordingView streamed = Run(c.min, c.max, true, false);
    EXPECT_EQ(streamed.m_bTextFile, 1);
    const std::string name =
        c.min == c.max ? "P_" + test::Grouped(c.max) + ".txt"
                       : "P[" + std::to_string(c.min) + "," + std::to_string(c.max) + "].txt";
    std::filesystem::rename(name, "streamed.txt");
    SetAvailableMemoryProbe(PlentyOfMemory);
    const RecordingView whole = Run(c.min, c.max, true, true);
    SetAvailableMemoryProbe(TinyMemory);
    EXPECT_TRUE(test::SameFileContent("streamed.txt", name));
    // Both paths share the renderer: the primes of the oracle in the
    // reference layout catch a fault common to both.
    if (c.min != c.max) {
      std::vector<uint64_t> primes;
      primesieve::generate_primes(c.min, c.max, &primes);
      std::string reference;  // the file's line breaks are "\r\n"
      for (const char ch : test::ReferenceListing(primes, true))
        reference += ch == '\n' ? "\r\n" : std::string(1, ch);
      EXPECT_TRUE(test::SameText(ReadFile(name.c_str()), reference));
    }
    EXPECT_EQ(streamed.items.at(IDC_OUTPUT_SIZE),
              test::Grouped(static_cast<uint32_t>(std::filesystem::file_size("streamed.txt"))));
    for (const int tip : {IDC_LEFT_WINDOW, IDC_TEXT_FILE})
      EXPECT_EQ(streamed.tips.at(tip), whole.tips.at(tip));
    // The streamed listing tells how far it has come after each slice, in
    // characters of the listing, up to all of them; the caption gets no
    // percentage through the view's texts.
    if (c.min != c.max) {
      const std::string file = ReadFile(name.c_str());
      const uint64_t chars = file.size() - std::count(file.begin(), file.end(), '\r');
      ASSERT_FALSE(streamed.progress.empty());
      for (size_t i = 0; i < streamed.progress.size(); ++i) {
        EXPECT_EQ(streamed.progress[i].second, chars);
        if (i > 0) {
          EXPECT_GT(streamed.progress[i].first, streamed.progress[i - 1].first);
        }
      }
      EXPECT_EQ(streamed.progress.back().first, chars);
    }
    // The steps each path announces, in order (repeats of a step folded):
    // the stream collects, renders and writes slice by slice.
    using S = RequestStage;
    const std::vector<S> wholeSteps = {S::Counting, S::Collecting, S::Rendering, S::Writing,
                                       S::FillingWindow};
    // A factorization is made in one buffer on both paths, without the window
    // here.
    const std::vector<S> streamedSteps =
        c.min == c.max ? std::vector<S>{S::Counting, S::Collecting, S::Rendering, S::Writing}
                       : std::vector<S>{S::Counting, S::Collecting, S::Writing};
    EXPECT_EQ(streamed.Stages(), streamedSteps);
    EXPECT_EQ(whole.Stages(), wholeSteps);
    if (c.min != c.max) {  // the listing, written and shown
      EXPECT_EQ(whole.steps[3].total, whole.steps[4].total);
    }
    EXPECT_EQ(streamed.Count("SetItemText(1005, Output: 0.000ms)"), 1u);
    EXPECT_EQ(streamed.tips.at(IDC_OUTPUT)
                  .rfind(c.min == c.max ? "Factorization took 0.000000s."
                                        : "Generate prime numbers: 0.000000s",
                         0),
              0u);
    std::filesystem::remove(name);
    std::filesystem::remove("streamed.txt");
    EXPECT_TRUE(Files().empty());
  }
}

// The user's files in a temporary directory: whatever goes wrong, an earlier
// file of that name is left as it was, no part of a listing is left under any
// name, and the failure is reported.
class OutputFileFaults : public GenerateCommand {
 protected:
  // Mounts a small tmpfs (read-only when asked) on "mnt" and works inside it;
  // false when this process may not mount (then the case is skipped).
  bool MountScratch(const char* options) {
    std::filesystem::create_directory("mnt");
    const std::string command =
        std::string("mount -t tmpfs -o ") + options + " tmpfs mnt 2>/dev/null";
    if (std::system(command.c_str()) != 0) return false;
    mounted_ = std::filesystem::current_path() / "mnt";
    std::filesystem::current_path(mounted_);
    return true;
  }
  void TearDown() override {
    if (!mounted_.empty()) {
      std::filesystem::current_path(mounted_.parent_path());
      std::system(("umount '" + mounted_.string() + "'").c_str());
    }
    GenerateCommand::TearDown();
  }

 private:
  std::filesystem::path mounted_;
};

TEST_F(OutputFileFaults, EarlierFilesSurvive) {
  struct Case {
    const char* what;
    uint32_t min, max;
    const char* error;  // the message, or null when the file is written
  };
  const Case cases[] = {
      {"a folder of that name", 1, 200, "Can't create the file \"P[1,200].txt\" !"},
      {"a link to another file", 1, 200, nullptr},
      {"a dangling link", 1, 200, nullptr},
      {"an empty listing over a folder", 24, 28, "Can't create the file \"P[24,28].txt\" !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "P[" + std::to_string(c.min) + "," + std::to_string(c.max) + "].txt";
    std::ofstream("other.txt") << "someone else's file";
    if (std::string(c.what).find("folder") != std::string::npos)
      std::filesystem::create_directory(name);
    else if (std::string(c.what) == "a dangling link")
      std::filesystem::create_symlink("missing.txt", name);
    else
      std::filesystem::create_symlink("other.txt", name);
    for (const bool window : {false, true}) {
      const RecordingView view = Run(c.min, c.max, true, window);
      EXPECT_EQ(view.m_bTextFile, c.error ? 0 : 1);
      if (c.error) {
        EXPECT_EQ(view.Count(std::string("ShowError(") + c.error + ", Taravel)"), 1u);
      }
    }
    EXPECT_EQ(ReadFile("other.txt"), "someone else's file");
    EXPECT_FALSE(std::filesystem::exists("missing.txt"));
    if (!c.error) {
      EXPECT_FALSE(std::filesystem::is_symlink(name));
      EXPECT_EQ(ReadFile(name.c_str()).substr(0, 9), "2 3 5 7 1");
    }
    std::filesystem::remove_all(name);
    std::filesystem::remove("other.txt");
    EXPECT_TRUE(Files().empty());  // no temporary file is left
  }
}

TEST_F(OutputFileFaults, FullDiskKeepsTheEarlierFile) {
  if (!MountScratch("size=256k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string earlier(100000, 'x');
  std::ofstream("P[1,1000000].txt") << earlier;
  for (const bool window : {false, true}) {
    const RecordingView view = Run(1, 1000000, true, window);  // 545,459 bytes do not fit
    EXPECT_EQ(view.Count("ShowError(Can't write the file \"P[1,1000000].txt\" !, Taravel)"), 1u);
    EXPECT_EQ(view.m_bTextFile, 0);
    EXPECT_EQ(ReadFile("P[1,1000000].txt"), earlier);
    EXPECT_EQ(Files(), std::vector<std::string>{"P[1,1000000].txt"});
  }
}

TEST_F(OutputFileFaults, ReadOnlyFolder) {
  if (!MountScratch("ro,size=64k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  for (const auto& [min, max] : {std::pair{1u, 100u}, std::pair{24u, 28u}, std::pair{97u, 97u}}) {
    const RecordingView view = Run(min, max, true, false);
    EXPECT_EQ(view.Count("ShowError(Can't create the file"), 1u);
    EXPECT_EQ(view.m_bTextFile, 0);
  }
  EXPECT_TRUE(Files().empty());
}

// The file's own steps failed on purpose through the seam, on both ways the
// file is made (unnamed and linked when complete; named from the start) and
// on both output paths (streamed for the file alone; one buffer with the
// window): the earlier file stays as it was, no temporary file is left, no
// incomplete file takes the name, and the message says what failed.
struct PlantedFault {
  FileStep step;
  int nth;  // the call of that step that fails (1 for the first)
  int error;
};
PlantedFault s_plant;
bool s_namedOnly = false;         // refuse the unnamed file, as a file system may
std::atomic<int> s_stepCalls{0};  // calls of s_plant.step so far

int PlantFault(FileStep step) {
  if (step == FileStep::CreateUnnamed && s_namedOnly) return EOPNOTSUPP;
  if (step != s_plant.step) return 0;
  return ++s_stepCalls == s_plant.nth ? s_plant.error : 0;
}

TEST_F(OutputFileFaults, PlantedFailuresKeepTheEarlierFile) {
  struct Case {
    const char* what;
    PlantedFault fault;
    const char* message;  // null: the file is written
  };
  // [1, 10000000] is 5,292,718 bytes: six blocks of at most 1 MiB.
  const Case cases[] = {
      {"the first write", {FileStep::Write, 1, ENOSPC}, "Can't write the file"},
      {"a write in the middle", {FileStep::Write, 3, EIO}, "Can't write the file"},
      {"the last write", {FileStep::Write, 6, EFBIG}, "Can't write the file"},
      {"the final flush", {FileStep::Close, 1, EIO}, "Can't write the file"},
      {"the rename", {FileStep::Rename, 1, EXDEV}, "Can't create the file"},
      {"the creation of a named file", {FileStep::CreateNamed, 1, EACCES}, "Can't create the file"},
      {"nothing", {FileStep::Write, 0, 0}, nullptr},
  };
  const char* const name = "P[1,10000000].txt";
  SetFileStepHook(PlantFault);
  SetAvailableMemoryProbe(PlentyOfMemory);
  for (const bool namedOnly : {false, true}) {
    for (const bool window : {false, true}) {
      for (const Case& c : cases) {
        if (c.fault.step == FileStep::CreateNamed && !namedOnly) continue;  // never asked
        SCOPED_TRACE(::testing::Message() << c.what << (namedOnly ? ", named file" : "")
                                          << (window ? ", one buffer" : ", streamed"));
        s_namedOnly = namedOnly;
        s_plant = c.fault;
        s_stepCalls = 0;
        std::ofstream(name) << "earlier";
        const RecordingView view = Run(1, 10000000, true, window);
        if (c.message == nullptr) {
          EXPECT_EQ(view.Count("ShowError"), 0u);
          EXPECT_EQ(std::filesystem::file_size(name), 5292718u);
          EXPECT_EQ(view.m_bTextFile, 1);
        } else {
          EXPECT_GE(s_stepCalls, c.fault.nth) << "the fault was never reached";
          EXPECT_EQ(
              view.Count(std::string("ShowError(") + c.message + " \"" + name + "\" !, Taravel)"),
              1u);
          EXPECT_EQ(Head(name), "7 bytes: earlier");
          EXPECT_EQ(view.m_bTextFile, 0);
        }
        EXPECT_EQ(Files(), std::vector<std::string>{name});
        std::filesystem::remove(name);
      }
    }
  }
  s_namedOnly = false;
}

// A termination signal while the file is written ends the run and leaves
// nothing; one that arrives while the complete file takes its name (held
// there by the seam, the signals blocked) lets the run finish: the file is
// in place and nothing reports a failure.
[[maybe_unused]] void SignalAtStep(FileStep step, bool namedOnly) {
  signal(SIGINT, SIG_DFL);  // as in a run from an interactive shell
  InstallTerminationHandlers(nullptr);
  s_namedOnly = namedOnly;
  s_plant = {step, 1, 0};
  s_stepCalls = 0;
  SetFileStepHook([](FileStep at) -> int {
    if (at == FileStep::CreateUnnamed && s_namedOnly) return EOPNOTSUPP;
    if (at == s_plant.step && ++s_stepCalls == 1) {
      kill(getpid(), SIGINT);
      usleep(200000);  // the signal finds a thread that takes it meanwhile
    }
    return 0;
  });
  RecordingView view;
  view.m_nMin = 1;
  view.m_nMax = 10000000;
  view.m_bTextFile = 1;
  RunGenerate(view);
  std::ifstream file("P[1,10000000].txt", std::ios::binary | std::ios::ate);
  const bool whole = file && file.tellg() == 5292718;
  std::exit(view.Count("ShowError") == 0 && view.m_bTextFile == 1 && whole ? 0 : 1);
}

TEST_F(OutputFileFaults, SignalsBeforeAndAfterTheRename) {
  for (const bool namedOnly : {false, true}) {
    SCOPED_TRACE(namedOnly ? "named file" : "unnamed file");
    EXPECT_EXIT(SignalAtStep(FileStep::Write, namedOnly), ::testing::KilledBySignal(SIGINT), "");
    EXPECT_TRUE(Files().empty());
    EXPECT_EXIT(SignalAtStep(FileStep::Rename, namedOnly), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Files(), std::vector<std::string>{"P[1,10000000].txt"});
    std::filesystem::remove("P[1,10000000].txt");
  }
}

// An earlier file that this process may not write is refused before anything
// is written (as opening it would be) and stays as it was; root may write
// any file, as with fopen, so the case needs another user.
TEST_F(OutputFileFaults, ReadOnlyEarlierFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file (the CLI test covers it)";
  std::ofstream("P[1,100].txt") << "earlier";
  std::filesystem::permissions("P[1,100].txt", std::filesystem::perms::owner_read);
  for (const bool window : {false, true}) {
    const RecordingView view = Run(1, 100, true, window);
    EXPECT_EQ(view.Count("ShowError(Can't create the file \"P[1,100].txt\" !, Taravel)"), 1u);
    EXPECT_EQ(ReadFile("P[1,100].txt"), "earlier");
    EXPECT_EQ(Files(), std::vector<std::string>{"P[1,100].txt"});
  }
}

}  // namespace
}  // namespace taravel
