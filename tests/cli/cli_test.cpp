// The command-line program run as a user runs it, in a fresh folder each
// test: its refusals of bad arguments (one line, exit 2), the count and its
// sizes, the file and the printed listing against the Windows program's
// bytes, and the file's safety under faults, signals, closed streams, short
// memory and concurrent runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/program_folder.h"
#include "tests/test_support.h"

namespace {

using taravel::test::kWindowsProgram;
using taravel::test::Result;
using taravel::test::Slurp;

// The exit status of a Windows program ended by Ctrl+C (0xC000013A) as a
// Linux shell sees it: its low byte.
constexpr int kControlCExitByte = 0x3A;

// The start of a message that ends in the system's reason: the whole
// message on Linux; on Windows, whose texts differ, the part before it.
std::string WithReason(const std::string& message, const std::string& linuxReason) {
  return kWindowsProgram ? message + " (" : message + " (" + linuxReason + ")";
}

// Whether text is well-formed UTF-8 without C1 controls (U+0080 to U+009F).
bool IsCleanText(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80                 ? 1
                     : c >= 0xC2 && c <= 0xDF ? 2
                     : c >= 0xE0 && c <= 0xEF ? 3
                     : c >= 0xF0 && c <= 0xF4 ? 4
                                              : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;
    i += n;
  }
  return true;
}

// Runs the taravel program in a fresh directory.
class CommandLineProgram : public taravel::test::ProgramFolder {
 protected:
  // args are passed through the shell inside single quotes.
  // The program's lines end in CR LF on Windows.
  Result Run(const std::string& args) {
    Result result = RunInFolder("'" TARAVEL_CLI_PATH "' " + args);
    EXPECT_TRUE(LinesEndAsTheSystemWants()) << args;
    return result;
  }
  // A shell script in the working folder, with the program's path in $T.
  Result Shell(const std::string& script) {
    return RunInFolder("T='" TARAVEL_CLI_PATH "' && { " + script + "; }");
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
};

TEST_F(CommandLineProgram, BadArgumentsAreRefusedWithOneLine) {
  std::vector<std::pair<const char*, const char*>> cases = {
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
      {"1 2 \"--$(head -c 50 /dev/zero | tr '\\0' x)\"",
       "unknown option '--xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
      // C1 controls, raw or in UTF-8, and bytes of no UTF-8 character are
      // shown too; the cut never splits a character.
      {"\"$(printf 'a\\302\\233b')\" 5", "'a\\xC2\\x9Bb'"},
      {"\"$(printf 'x%.0s' $(seq 39); printf '\\303\\251')\" 5",
       "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
      {"\"$(printf 'x%.0s' $(seq 38); printf '\\303\\251')\" 5",
       "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\303\251'"},
      // "--" ends the options: what follows is a number or nothing.
      {"-- 1", "MAX must be a number without a sign: '--file'"},
      {"-- -1", "MIN must be a number without a sign: '-1'"},
      {"1 -- 2 3", "unexpected argument '3'"},
      // The large-number commands do not take --file (nor MIN MAX).
      {"--next 5", "--file belongs to MIN MAX, not to the large-number commands"},
      {"--next --previous 5", "two commands: '--previous' after another"},
      {"--random x", "BITS is not a decimal number: 'x'"},
  };
  // A long argument is cut; a Windows command line holds at most 32,767
  // characters.
  cases.push_back({kWindowsProgram ? "1 \"$(head -c 30000 /dev/zero | tr '\\0' 9)\""
                                   : "1 \"$(head -c 100000 /dev/zero | tr '\\0' 9)\"",
                   "MAX is above 4294967295: '9999999999999999999999999999999999999999...'"});
  if (!kWindowsProgram) {
    // Bytes of no UTF-8 character: a Windows program's command line is
    // UTF-16, which cannot carry them.
    cases.push_back({"\"$(printf '\\233''31mX')\" 5", "MIN is not a decimal number: '\\x9B31mX'"});
    cases.push_back(
        {"\"$(printf '\\303(\\355\\240\\200\\300\\257')\" 5", "'\\xC3(\\xED\\xA0\\x80\\xC0\\xAF'"});
  }
  for (auto [args, message] : cases) {
    SCOPED_TRACE(args);
    const Result result = Run(std::string(args) + " --file");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(IsCleanText(result.err)) << result.err;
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

TEST_F(CommandLineProgram, EndOfOptions) {
  const Result result = Run("--file -- 90 120");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(File("P[90,120].txt"), "97\r\n\r\n101 103 107 109 113");
}

TEST_F(CommandLineProgram, CountShowsTheSizes) {
  const Result result = Run("1 1000000");
  EXPECT_EQ(result.exitCode, 0) << result.err;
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
  EXPECT_EQ(range.exitCode, 0) << range.err;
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
  EXPECT_EQ(result.exitCode, 0) << result.err;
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

// Interrupted and failed runs, as the user meets them: what the program
// says (exit status, message) matches the folder afterwards: no part of a
// listing under the final name, no temporary file left, an earlier file
// either kept or replaced by the whole new one, the reason named.
TEST_F(CommandLineProgram, FaultsLeaveTheFolderAsReported) {
  // Waits until the run $pid writes its listing; the signal follows while
  // it is still writing ("kill && wait": a run that ended before the signal
  // fails the case).
  const std::string whenWriting =
      "i=0; while ! ls -l /proc/$pid/fd 2>/dev/null | grep -Eq 'deleted|part' && [ $i -lt 1000 ]; "
      "do sleep 0.02; i=$((i+1)); done; sleep 0.3; ";
  // Whether the folder's file system gives unnamed files.
  // (The Windows program's file is a hidden one from the start.)
  const int probe = open(WorkPath(".").c_str(), O_TMPFILE | O_WRONLY, 0600);
  const bool unnamedFiles = probe >= 0 && !kWindowsProgram;
  if (probe >= 0) close(probe);
  const std::string listing =
      "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97";
  const bool root = geteuid() == 0;
  struct Case {
    std::string what, script;
    int status;
    std::string message;                                     // in standard error, or empty
    std::vector<std::pair<std::string, std::string>> files;  // name and content ("#N": N bytes)
  };
  std::vector<Case> cases = {
      {"SIGKILL while writing the whole range",
       "\"$T\" 0 4294967295 --file & pid=$!; " + whenWriting + "kill -KILL $pid; wait $pid",
       128 + 9,
       "",
       {}},
      {"SIGHUP under nohup",
       "nohup \"$T\" 1 2000000000 --file & pid=$!; " + whenWriting + "kill -HUP $pid && wait $pid",
       0,
       "",
       {{"P[1,2000000000].txt", "#1036117583"}}},
      {"--print to a closed standard output, a listing",
       "\"$T\" 1 100 --file --print >&-",
       1,
       "cannot write to standard output",
       {{"P[1,100].txt", listing}}},
      {"--print to a closed standard output, a factorization",
       "\"$T\" 12 12 --file --print >&-",
       1,
       "cannot write to standard output",
       {{"P_12.txt", "12 = 2^2 * 3"}}},
      {"a closed standard error",
       "\"$T\" 1 100 --file --print 2>&-",
       0,
       "",
       {{"P[1,100].txt", listing}}},
      // Another user's earlier file, made read-only: refused, as opening it
      // for writing would be (root may write any file, as fopen lets it).
      // (Wine shows a file without write permission as read-only, to
      // root too, as Windows refuses a read-only file to administrators.)
      {"a read-only earlier file",
       "echo earlier > 'P[1,100].txt'; " +
           std::string(root && !kWindowsProgram ? "chmod 777 .; chown 65534 'P[1,100].txt'; "
                                                : "") +
           "chmod 444 'P[1,100].txt'; " +
           (root && !kWindowsProgram ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
           "\"$T\" 1 100 --file",
       1,
       WithReason("Can't create the file \"P[1,100].txt\" !", "Permission denied"),
       {{"P[1,100].txt", "earlier\n"}}},
      // The same for a long listing: refused before any of it is written
      // (a listing written first would meet the file-size limit instead).
      {"a read-only earlier file, before a long listing",
       "echo earlier > 'P[1,100000000].txt'; " +
           std::string(root && !kWindowsProgram ? "chmod 777 .; chown 65534 'P[1,100000000].txt'; "
                                                : "") +
           "chmod 444 'P[1,100000000].txt'; ulimit -f 128; " +
           (root && !kWindowsProgram ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
           "\"$T\" 1 100000000 --file",
       1,
       WithReason("Can't create the file \"P[1,100000000].txt\" !", "Permission denied"),
       {{"P[1,100000000].txt", "earlier\n"}}},
  };
  if (kWindowsProgram) {
    // Wine turns SIGINT into the console's Ctrl+C, whether or not the shell
    // ignores it in a background job.
    cases.push_back(
        {"Ctrl+C while writing the whole range",
         "\"$T\" 0 4294967295 --file & pid=$!; " + whenWriting + "kill -INT $pid; wait $pid",
         kControlCExitByte,
         "",
         {}});
  } else {
    cases.push_back(
        {"SIGTERM while writing the whole range",
         "\"$T\" 0 4294967295 --file & pid=$!; " + whenWriting + "kill -TERM $pid; wait $pid",
         128 + 15,
         "",
         {}});
    cases.push_back(
        {"SIGINT to a background job of a script",
         "\"$T\" 1 2000000000 --file & pid=$!; " + whenWriting + "kill -INT $pid && wait $pid",
         0,
         "",
         {{"P[1,2000000000].txt", "#1036117583"}}});
    cases.push_back({"a write beyond the file-size limit",
                     "echo earlier > 'P[1,1000000].txt'; ulimit -f 200; \"$T\" 1 1000000 --file",
                     1,
                     "Can't write the file \"P[1,1000000].txt\" ! (File too large)",
                     {{"P[1,1000000].txt", "earlier\n"}}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result result = Shell(c.script + "; echo $? > ../status");
    EXPECT_EQ(Status(), c.status) << result.err;
    EXPECT_EQ(result.err.find(!c.message.empty() ? c.message : "taravel:") != std::string::npos,
              !c.message.empty())
        << result.err;
    std::vector<std::string> expected;
    std::error_code missing;  // a missing file fails the case, and no other
    for (const auto& [name, content] : c.files) {
      expected.push_back(name);
      if (content[0] == '#')
        EXPECT_EQ(std::filesystem::file_size(WorkPath(name.c_str()), missing),
                  std::stoull(content.substr(1)));
      else
        EXPECT_EQ(File(name.c_str()), content);
    }
    if (c.what.starts_with("SIGKILL") && !unnamedFiles) {
      // Without O_TMPFILE the killed run leaves its hidden file.
      ASSERT_EQ(Files().size(), 1u);
      EXPECT_TRUE(Files()[0].starts_with(".P[0,4294967295].txt.") && Files()[0].ends_with(".part"));
    } else {
      EXPECT_EQ(Files(), expected);
    }
    for (const auto& name : Files())
      std::filesystem::remove(WorkPath(name.c_str()));
  }
}

// A run ended by a signal while its progress line stands on the terminal
// erases the line, so that the shell's prompt starts on a clean line. The
// listing goes to a pipe that is not read for a few seconds, so the run is
// still at work when its progress line shows (after a second) on any
// machine; the signal comes once the line is there.
TEST_F(CommandLineProgram, InterruptedProgressLineIsErased) {
  if (kWindowsProgram) GTEST_SKIP() << "a Windows program shows its progress on a console only";
  const Result result = Shell(
      "script -qec '{ \"'\"$T\"'\" 0 4294967295 --print & echo $! > ../pid; wait; } | "
      "{ sleep 5; cat > /dev/null; }' /dev/null > ../terminal & "
      "i=0; while ! grep -q 'taravel: ' ../terminal 2>/dev/null && [ $i -lt 400 ]; do "
      "sleep 0.02; i=$((i+1)); done; "
      "kill -TERM $(cat ../pid); wait; cat ../terminal");
  EXPECT_NE(result.out.find("taravel: "), std::string::npos) << result.out;
  EXPECT_TRUE(result.out.ends_with("\r\033[K")) << result.out;
  EXPECT_TRUE(NoFiles());
}

// Memory that the request cannot have: under address-space limits from the
// lowest at which the program starts to where it has all it needs, a run either
// succeeds or says that memory is short, and never blames the file. The
// large-number commands, on the main thread and on workers, end the same
// way (exit status 1, whole lines only), never by an abort.
TEST_F(CommandLineProgram, ShortMemoryIsReportedAsSuch) {
  if (kWindowsProgram) GTEST_SKIP() << "Wine cannot start under an address-space limit";
#if defined(TARAVEL_CLI_SANITIZED)
  GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
#endif
  struct Case {
    const char* args;
    const char* message;  // what the working memory of the request is
    int step;             // kilobytes from one limit to the next
  };
  std::string batch;
  for (int i = 1; i <= 40; ++i)
    batch += "2^3000+" + std::to_string(2 * i + 1) + "\n";
  std::ofstream(dir_ / "batch") << batch;
  // A batch names the line whose work found memory short, or 'the batch'
  // when its own memory did (its lines' work needs little beyond it).
  const char* const forTheBatch = "taravel: Memory is short: the working memory for '";
  const Case cases[] = {
      // the file's two staging blocks
      {"97 97 --file",
       "Memory is short: this request needs 2,097,152 bytes of working memory, "
       "and they could not be had!",
       500},
      // the slices of a streamed listing, then the file's blocks
      {"1 100 --file", "Memory is short: this request needs ", 500},
      {"--is-prime 2^3217-1 --threads 1",
       "taravel: Memory is short: the working memory for '2^3217-1' could not be had!\n", 2000},
      {"--next 2^3217-1 --threads 2",
       "taravel: Memory is short: the working memory for '2^3217-1' could not be had!\n", 2000},
      {"--random 512 --count 5",
       "taravel: Memory is short: the working memory for '512' could not be had!\n", 2000},
      {"--is-prime - --threads 2 < ../batch", forTheBatch, 100},
  };
  // The lowest limit at which the program starts at all: below it the
  // loader or the C++ runtime's own start-up (before main) fails, which no
  // code of the program can report.
  const auto starts = [&](int kilobytes) {
    Shell("ulimit -v " + std::to_string(kilobytes) +
          "; \"$T\" --version > /dev/null 2>&1; echo $? > ../status");
    return Status() == 0;
  };
  int startable = 8000;
  while (startable < 60000 && !starts(startable))
    startable += 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    bool memoryShortSeen = false, succeeded = false;
    for (int kilobytes = startable; kilobytes <= 60000 && !succeeded; kilobytes += c.step) {
      const Result result = Shell("ulimit -v " + std::to_string(kilobytes) + "; \"$T\" " + c.args +
                                  "; echo $? > ../status");
      EXPECT_EQ(result.err.find("Can't create"), std::string::npos) << kilobytes << result.err;
      EXPECT_EQ(result.err.find("increase"), std::string::npos) << kilobytes << result.err;
      EXPECT_EQ(result.err.find("terminate"), std::string::npos) << kilobytes << result.err;
      EXPECT_NE(Status(), 128 + SIGABRT) << kilobytes;
      EXPECT_TRUE(result.out.empty() || result.out.back() == '\n') << kilobytes;
      if (result.err.find(c.message) != std::string::npos) {
        memoryShortSeen = true;
        EXPECT_EQ(Status(), 1);
        EXPECT_TRUE(NoFiles());
      }
      succeeded = Status() == 0;
    }
    EXPECT_TRUE(memoryShortSeen);
    EXPECT_TRUE(succeeded);
    for (const auto& name : Files())
      std::filesystem::remove(WorkPath(name.c_str()));
  }
}

// --file and --print go on without each other.
TEST_F(CommandLineProgram, FileAndPrintFailApart) {
  std::filesystem::create_directory(WorkPath("P[1,100].txt"));
  const Result noFile = Run("1 100 --file --print");
  EXPECT_EQ(noFile.exitCode, 1);
  EXPECT_EQ(noFile.out, "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97\n");
  EXPECT_NE(
      noFile.err.find(WithReason("Can't create the file \"P[1,100].txt\" !", "Is a directory")),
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
  // Byte for byte the file of a run alone.
  Shell("mkdir alone && cd alone && \"$T\" 1 30000000 --file");
  EXPECT_TRUE(taravel::test::SameFileContent(WorkPath("P[1,30000000].txt"),
                                             WorkPath("alone/P[1,30000000].txt")));
}

// A progress thread that the system refuses (its stack does not fit the
// address-space limit) must not stop the request.
TEST_F(CommandLineProgram, NoProgressThreadIsNoFailure) {
  if (kWindowsProgram) GTEST_SKIP() << "Wine cannot start under an address-space limit";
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
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: taravel MIN MAX [--file] [--print]", 0), 0u);
  const Result version = Run("--version");
  EXPECT_EQ(version.exitCode, 0) << version.err;
  // The version, then the Montgomery kernel that Veltrum runs on this
  // processor (VELTRUM_KERNEL in the environment would force one).
  EXPECT_EQ(version.out.rfind("taravel 6.0.0.3\nVeltrum kernel: ", 0), 0u) << version.out;
  const std::string kernel = version.out.substr(version.out.find(": ") + 2);
  EXPECT_TRUE(kernel == "portable\n" || kernel == "mulx\n" || kernel == "avx2\n" ||
              kernel == "ifma\n")
      << kernel;

  // Wherever --help or --version stands as an option, it answers as alone.
  for (const char* args : {"--next 5 --help", "--random 64 -h", "1 2 --help", "--next --version",
                           "--count 3 --help --bad", "--next 5 --threads 2 --version"}) {
    SCOPED_TRACE(args);
    const Result result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string(args).ends_with("--version") ? version.out : help.out);
    EXPECT_EQ(result.err, "");
  }
  // Lost on the way: exit status 1 and the message.
  for (const char* args : {"--help > /dev/full", "--version > /dev/full", "--help >&-",
                           "--version >&-", "--next 5 --help >&-"}) {
    SCOPED_TRACE(args);
    const Result result = Shell(std::string("\"$T\" ") + args + "; echo $? > ../status");
    EXPECT_EQ(Status(), 1);
    EXPECT_EQ(result.err, "taravel: cannot write to standard output\n");
  }
}

}  // namespace
