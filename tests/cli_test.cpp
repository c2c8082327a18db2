#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Result {
  int exitCode;
  std::string out, err;
};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Runs the taravel program in a fresh directory.
class CommandLineProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("taravel-cli-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "work");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // args are passed through the shell inside single quotes.
  Result Run(const std::string& args) {
    const std::string command = "cd '" + (dir_ / "work").string() + "' && '" TARAVEL_CLI_PATH "' " +
                                args + " > ../out 2> ../err < /dev/null";
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), Slurp(dir_ / "out"), Slurp(dir_ / "err")};
  }
  std::string File(const char* name) const { return Slurp(dir_ / "work" / name); }
  bool NoFiles() const { return std::filesystem::is_empty(dir_ / "work"); }

 private:
  std::filesystem::path dir_;
};

TEST_F(CommandLineProgram, BadArgumentsAreRefusedWithOneLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 abc", "MAX is not a decimal number"},
      {"1x 5", "MIN is not a decimal number"},
      {"'-1' 5", "without a sign"},
      {"'+1' 5", "without a sign"},
      {"'' 5", "MIN is empty"},
      {"1 4294967296", "MAX is above 4294967295"},
      {"1 99999999999999999999", "MAX is above 4294967295"},
      {"5 3", "MIN (5) is greater than MAX (3)"},
      {"", "MIN and MAX are missing"},
      {"7", "MAX is missing"},
      {"1 2 3", "unexpected argument '3'"},
      {"1 2 --fast", "unknown option '--fast'"},
      {"1 100 --file 2", "unexpected argument '2'"},
  };
  for (auto [args, message] : cases) {
    SCOPED_TRACE(args);
    const Result result = Run(std::string(args) + " --file");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(NoFiles());
  }
}

TEST_F(CommandLineProgram, CountShowsTheSizes) {
  const Result result = Run("1 1000000");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("count: 78,498\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("538,471 character(s); 6,989 line(s); 545,459 byte(s)"),
            std::string::npos);
  EXPECT_TRUE(NoFiles());
}

TEST_F(CommandLineProgram, FileIsTheWindowProgramsFile) {
  EXPECT_EQ(Run("1 200 --file").exitCode, 0);
  EXPECT_EQ(File("P[1,200].txt"),
            "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97\r\n\r\n101 "
            "103 107 109 113 127 131 137 139 149 151 157 163 167 173 179 181 191 193 197\r\n199");
  EXPECT_EQ(Run("1000003 1000003 --file").exitCode, 0);
  EXPECT_EQ(File("P_1,000,003.txt"), "\"1,000,003\" is a prime number.");
}

TEST_F(CommandLineProgram, PrintWritesOnlyTheListingToStandardOutput) {
  const Result range = Run("90 120 --print");
  EXPECT_EQ(range.exitCode, 0);
  EXPECT_EQ(range.out, "97\n\n101 103 107 109 113\n");
  EXPECT_NE(range.err.find("count: 6"), std::string::npos);
  EXPECT_TRUE(NoFiles());

  const Result number = Run("4294967295 4294967295 --print --file");
  EXPECT_EQ(number.out, "4,294,967,295 = 3 * 5 * 17 * 257 * 65537\n");
  EXPECT_EQ(File("P_4,294,967,295.txt"), "4,294,967,295 = 3 * 5 * 17 * 257 * 65537");

  EXPECT_EQ(Run("24 28 --print").out, "");  // no prime: nothing to print
}

TEST_F(CommandLineProgram, FactorizationIsShownWithoutOptions) {
  const Result result = Run("1000000 1000000");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("1,000,000 = 2^6 * 5^6\n"), std::string::npos) << result.out;
  EXPECT_TRUE(NoFiles());
}

TEST_F(CommandLineProgram, FileThatCannotBeCreatedFails) {
  // A folder with the file's name makes the file impossible to create.
  const Result result =
      Run("1 2 > /dev/null && mkdir 'P[1,100].txt' && '" TARAVEL_CLI_PATH "' 1 100 --file");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Can't create the file \"P[1,100].txt\" !"), std::string::npos)
      << result.err;
}

TEST_F(CommandLineProgram, HelpAndVersion) {
  const Result help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: taravel MIN MAX [--file] [--print]", 0), 0u);
  const Result version = Run("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "taravel 6.0.0.3\n");
}

}  // namespace
