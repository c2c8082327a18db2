#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  // A shell script in the working folder, with the program's path in $T.
  Result Shell(const std::string& script) {
    const std::string command = "cd '" + (dir_ / "work").string() +
                                "' && T='" TARAVEL_CLI_PATH "' && { " + script +
                                "; } > ../out 2> ../err < /dev/null";
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), Slurp(dir_ / "out"), Slurp(dir_ / "err")};
  }
  std::string WorkPath(const char* name) const { return (dir_ / "work" / name).string(); }
  std::string File(const char* name) const { return Slurp(dir_ / "work" / name); }
  bool NoFiles() const { return std::filesystem::is_empty(dir_ / "work"); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "work"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  int Status() const { return std::stoi(Slurp(dir_ / "status")); }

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
      // Control bytes are shown, not sent; a long argument is cut.
      {"\"$(printf '1\\033[2J\\a')\" 5", "MIN is not a decimal number: '1\\x1B[2J\\x07'"},
      {"\"$(printf 'x\\177')\" 5", "'x\\x7F'"},
      {"1 \"$(head -c 100000 /dev/zero | tr '\\0' 9)\"",
       "MAX is above 4294967295: '9999999999999999999999999999999999999999...'"},
      {"1 2 \"--$(head -c 50 /dev/zero | tr '\\0' x)\"",
       "unknown option '--xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
  };
  for (auto [args, message] : cases) {
    SCOPED_TRACE(args);
    const Result result = Run(std::string(args) + " --file");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_LT(result.err.size(), 160u);
    EXPECT_EQ(std::count_if(result.err.begin(), result.err.end(),
                            [](unsigned char c) { return c < 0x20 && c != '\n'; }),
              0);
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

// Interrupted and failed writes, as the user meets them: no part of a
// listing under the final name, no temporary file left, the reason named.
TEST_F(CommandLineProgram, InterruptedWriteLeavesNothing) {
  // SIGTERM while the whole range is being written.
  Shell(
      "\"$T\" 0 4294967295 --file & pid=$!; "
      "i=0; while ! ls -A | grep -q part && [ $i -lt 1000 ]; do sleep 0.02; i=$((i+1)); done; "
      "sleep 0.3; "
      "kill -TERM $pid; wait $pid; echo $? > ../status");
  EXPECT_EQ(Status(), 128 + 15);
  EXPECT_TRUE(NoFiles());

  // An earlier file survives a write beyond the file-size limit (EFBIG).
  std::ofstream(WorkPath("P[1,1000000].txt")) << "earlier";
  const Result limited = Shell("ulimit -f 200; \"$T\" 1 1000000 --file; echo $? > ../status");
  EXPECT_EQ(Status(), 1);
  EXPECT_NE(limited.err.find("Can't write the file \"P[1,1000000].txt\" ! (File too large)"),
            std::string::npos)
      << limited.err;
  EXPECT_EQ(File("P[1,1000000].txt"), "earlier");
  EXPECT_EQ(Files(), std::vector<std::string>{"P[1,1000000].txt"});
}

// --file and --print go on without each other.
TEST_F(CommandLineProgram, FileAndPrintFailApart) {
  std::filesystem::create_directory(WorkPath("P[1,100].txt"));
  const Result noFile = Run("1 100 --file --print");
  EXPECT_EQ(noFile.exitCode, 1);
  EXPECT_EQ(noFile.out, "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97\n");
  EXPECT_NE(noFile.err.find("Can't create the file \"P[1,100].txt\" ! (Is a directory)"),
            std::string::npos)
      << noFile.err;

  // Standard output closed after 10 bytes: the file is still completed.
  const Result closed =
      Shell("{ \"$T\" 1 10000000 --file --print; echo $? > ../status; } | head -c 10");
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(closed.out, "2 3 5 7 11");
  EXPECT_NE(closed.err.find("cannot write to standard output"), std::string::npos);
  EXPECT_EQ(File("P[1,10000000].txt").size(), 5292718u);  // the size announced for it

  // An empty listing whose file cannot be created is a failure.
  std::filesystem::create_directory(WorkPath("P[24,28].txt"));
  const Result empty = Run("24 28 --file");
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.err.find("Can't create the file \"P[24,28].txt\" !"), std::string::npos);
}

// Two runs writing the same name at once: each file that takes the name is
// whole, so whichever comes last leaves the complete listing.
TEST_F(CommandLineProgram, ConcurrentRunsLeaveAWholeFile) {
  Shell("\"$T\" 1 30000000 --file & \"$T\" 1 30000000 --file & wait; wait; echo $? > ../status");
  EXPECT_EQ(Files(), std::vector<std::string>{"P[1,30000000].txt"});
  const std::string file = File("P[1,30000000].txt");
  EXPECT_EQ(file.size(), 16164827u);
  EXPECT_TRUE(file.starts_with("2 3 5 7 11 13") && file.ends_with(" 29999989 29999999"));
}

// A progress thread that the system refuses (its stack does not fit the
// address-space limit) must not stop the request.
TEST_F(CommandLineProgram, NoProgressThreadIsNoFailure) {
#if defined(TARAVEL_CLI_SANITIZED)
  GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
#endif
  const Result result = Shell(
      "script -qec 'ulimit -s 3000000; ulimit -v 1500000; \"'\"$T\"'\" 1 1000000 --file' "
      "/dev/null; echo $? > ../status");
  EXPECT_EQ(Status(), 0) << result.out;
  EXPECT_EQ(File("P[1,1000000].txt").size(), 545459u);
}

TEST_F(CommandLineProgram, HelpAndVersion) {
  const Result help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: taravel MIN MAX [--file] [--print]", 0), 0u);
  const Result version = Run("--version");
  EXPECT_EQ(version.exitCode, 0);
  // The version, then the Montgomery kernel that Veltrum runs on this
  // processor (VELTRUM_KERNEL in the environment would force one).
  EXPECT_EQ(version.out.rfind("taravel 6.0.0.3\nVeltrum kernel: ", 0), 0u) << version.out;
  const std::string kernel = version.out.substr(version.out.find(": ") + 2);
  EXPECT_TRUE(kernel == "portable\n" || kernel == "avx2\n" || kernel == "ifma\n") << kernel;
}

}  // namespace
