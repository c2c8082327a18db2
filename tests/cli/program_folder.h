// What the tests of the command-line program share: a fresh folder per test
// (removed afterwards) with a working folder inside it, and a command run
// there through the shell with its standard output and error caught in
// files beside the working folder, so that they never land among the files
// the program writes. The same tests run the Windows program under Wine
// (TARAVEL_CLI_WINDOWS): its lines end in CR LF, which each run checks and
// turns into line feeds, so that one expectation holds for both programs.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace taravel::test {

#if defined(TARAVEL_CLI_WINDOWS)
constexpr bool kWindowsProgram = true;
#else
constexpr bool kWindowsProgram = false;
#endif

struct Result {
  int exitCode;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// text with each CR LF made a line feed.
inline std::string FromWindowsLines(const std::string& text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
  return lines;
}

// Whether every line feed of text follows a carriage return.
inline bool AllLinesEndInCrLf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return true;
}

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("taravel-" + std::string(test->test_suite_name()) + "-" + std::to_string(getpid()) +
            "-" + test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "work");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs command in the working folder, standard input from /dev/null.
  Result RunInFolder(const std::string& command) const {
    const std::string line =
        "cd '" + (dir_ / "work").string() + "' && " + command + " > ../out 2> ../err < /dev/null";
    const int status = std::system(line.c_str());
    if (kWindowsProgram)
      return {WEXITSTATUS(status), FromWindowsLines(Slurp(dir_ / "out")),
              FromWindowsLines(Slurp(dir_ / "err"))};
    return {WEXITSTATUS(status), Slurp(dir_ / "out"), Slurp(dir_ / "err")};
  }

  // Whether the last run's outputs, the program's alone, end their lines
  // as the program's system does: LF on Linux, CR LF on Windows.
  bool LinesEndAsTheSystemWants() const {
    if (!kWindowsProgram) return true;
    return AllLinesEndInCrLf(Slurp(dir_ / "out")) && AllLinesEndInCrLf(Slurp(dir_ / "err"));
  }

  std::filesystem::path dir_;  // the test's folder; the program works in dir_ / "work"
};

}  // namespace taravel::test
