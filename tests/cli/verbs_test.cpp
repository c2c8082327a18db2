// The program's n-th prime and prime k-tuplets, run as a user runs them:
// refusals (one line, exit status 2), the known small cases, the printed
// and filed tuplets byte for byte against the primesieve program's -pK
// output (first difference reported), counts on one and on several threads
// against primesieve -cK, and the n-th prime against the primecount program,
// from the arguments and from a batch with bad lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "tests/cli/program_folder.h"
#include "tests/test_support.h"

namespace {

using taravel::test::kWindowsProgram;
using taravel::test::Result;
using taravel::test::SameFileContent;
using taravel::test::SameText;

// The seed of this run (TARAVEL_TEST_SEED replays one), shown with failures.
uint64_t Seed() {
  // The seed is worked out once and kept, so every test in a run draws from the same value that
  // the trace shows. strtoull reads the leading decimal digits, so text that starts with no digit
  // gives 0.
  static const uint64_t seed = [] {
    if (const char* text = std::getenv("TARAVEL_TEST_SEED"))
      return static_cast<uint64_t>(std::strtoull(text, nullptr, 10));
    // Shift binds tighter than bitwise or, so the first draw fills the high 32 bits and the second
    // the low bits.
    return static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
  }();
  return seed;
}
// SCOPED_TRACE adds this text to every failure in the enclosing scope, so setting the variable to
// the shown number replays the same ranges.
#define TRACE_SEED() SCOPED_TRACE("TARAVEL_TEST_SEED=" + std::to_string(Seed()))

// Draws from the closed interval [lo, hi] in 64 bits, then narrows to 32 bits. Every caller keeps
// hi at or below 0xffffffff, so the narrowing keeps the value.
uint32_t Uniform(std::mt19937_64& rng, uint64_t lo, uint64_t hi) {
  return static_cast<uint32_t>(std::uniform_int_distribution<uint64_t>(lo, hi)(rng));
}

class VerbsProgram : public taravel::test::ProgramFolder {
 protected:
  Result Shell(const std::string& script) {
    // TARAVEL_CLI_PATH is a string literal joined to its neighbours at compile time. The braces
    // make RunInFolder's redirections cover the whole script, and on Windows they also bring its
    // CR LF conversion.
    return RunInFolder("T='" TARAVEL_CLI_PATH "' && { " + script + "; }");
  }
  std::string Work(const std::string& name) const { return (dir_ / "work" / name).string(); }
  // The number after "count: " in a summary, or -1.
  static long long CountIn(const std::string& summary) {
    const size_t at = summary.find("count: ");
    // The 7 skips "count: ", and atoll reads digits up to the first non-digit.
    return at == std::string::npos ? -1 : std::atoll(summary.c_str() + at + 7);
  }
};

TEST_F(VerbsProgram, BadArgumentsAreRefusedWithOneLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 10 --tuplets 7", "K must be 2 to 6: '7'"},
      {"1 10 --tuplets 1", "K must be 2 to 6: '1'"},
      {"1 10 --tuplets", "--tuplets needs a value (K)"},
      {"1 10 --tuplets x", "K is not a decimal number: 'x'"},
      {"1 10 --tuplets 2 --threads 0", "T must be 1 to 1024: '0'"},
      {"1 10 --threads 2", "--threads needs a command"},
      {"--next 5 --tuplets 2", "--tuplets belongs to MIN MAX"},
      {"--nth-prime 5 --tuplets 2", "--tuplets belongs to MIN MAX"},
      {"1 10 --nth-prime 5", "MIN MAX do not go with --nth-prime"},
      {"--nth-prime 0", "N is out of range: N must be 1 to 203,280,221"},
      {"--nth-prime 203280222", "N is out of range: N must be 1 to 203,280,221"},
      {"--nth-prime 2^40 5", "N is out of range"},
      {"--nth-prime 5 abc", "N is not a number or expression: 'abc'"},
      {"--nth-prime", "N is missing"},
  };
  // Each pair is copied, but only the two pointers are copied.
  for (auto [args, message] : cases) {
    SCOPED_TRACE(args);
    // args is pasted without quotes, so the shell splits it into separate arguments and passes
    // "2^40" unchanged.
    const Result result = Shell(std::string("\"$T\" ") + args);
    EXPECT_EQ(result.exitCode, 2);
    // Only a substring is required, so any text the program puts around the message is accepted.
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    // RunInFolder has already turned CR LF into a line feed, so this check of one line holds for
    // both programs.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(VerbsProgram, SmallestTupletsAndTheirEdges) {
  struct Case {
    const char* args;
    long long count;
  };
  const Case cases[] = {
      {"3 5 --tuplets 2", 1},  {"3 4 --tuplets 2", 0},
      {"7 23 --tuplets 3", 4}, {"7 23 --tuplets 6", 1},
      {"5 13 --tuplets 4", 1}, {"3 7 --tuplets 3", 0},
      {"5 11 --tuplets 3", 1}, {"5 5 --tuplets 2", 0},
      {"0 0 --tuplets 6", 0},  {"4294967291 4294967295 --tuplets 2", 0},
  };
  // Worked cases: 7 23 with K = 3 finds (7,11,13), (11,13,17), (13,17,19) and (17,19,23). 3 7
  // expects 0, so (3, 5, 7) is not counted, while 5 11 counts (5, 7, 11). Above 4294967291 no
  // prime remains, so the last case finds nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result result = Shell(std::string("\"$T\" ") + c.args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(CountIn(result.out), c.count) << result.out;
    EXPECT_EQ(result.out.find("size"), std::string::npos);          // no size line
    EXPECT_EQ(result.out.find("prime number"), std::string::npos);  // MIN = MAX: no factorization
  }
  EXPECT_EQ(Shell("\"$T\" 5 23 --tuplets 5 --print").out,
            "(5, 7, 11, 13, 17)\n(7, 11, 13, 17, 19)\n(11, 13, 17, 19, 23)\n");
}

// --print against primesieve -pK, --file against the same lines with CR LF.
TEST_F(VerbsProgram, ListingsAreThoseOfPrimesieve) {
  TRACE_SEED();
  std::mt19937_64 rng(Seed());
  struct Range {
    uint32_t min, max;
  };
  // The fixed ranges are one million from zero, a tiny range that holds the smallest tuplets, and
  // the top of the 32-bit range up to 4294967295.
  std::vector<Range> ranges = {{0, 1000000}, {0, 30}, {4294000000u, 4294967295u}};
  for (int i = 0; i < 12; ++i) {
    // Drawing the exponent first spreads the widths over 2^4 to 2^24 instead of leaving most of
    // them near the largest width.
    const uint32_t width = Uniform(rng, 0, 1u << Uniform(rng, 4, 24));
    // Keeping min at or below 0xffffffff - width stops min + width from wrapping around.
    const uint32_t min = Uniform(rng, 0, 0xffffffffu - width);
    ranges.push_back({min, min + width});
  }
  int k = 2;
  for (const Range& r : ranges) {
    const std::string range = std::to_string(r.min) + " " + std::to_string(r.max);
    const std::string K = std::to_string(k);
    SCOPED_TRACE(range + " K = " + K);
    // One script: mine holds --print's output, --file writes the program's own file, and sed puts
    // a CR before each line end of primesieve's listing. The && chain stops at the first failing
    // command, and the exit status is checked next.
    const Result result =
        Shell("\"$T\" " + range + " --tuplets " + K + " --print --file > mine && primesieve " +
              range + " -p" + K + " > theirs && sed 's/$/\\r/' theirs > theirs.crlf");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // (The Windows program prints CR LF lines.)
    ASSERT_TRUE(SameFileContent(Work("mine"), Work(kWindowsProgram ? "theirs.crlf" : "theirs")));
    // The filed listing is compared with the CR LF form on both platforms.
    ASSERT_TRUE(SameFileContent(
        Work("T" + K + "[" + std::to_string(r.min) + "," + std::to_string(r.max) + "].txt"),
        Work("theirs.crlf")));
    // K cycles through 2..6 across the 15 ranges, so each K meets three ranges. The fixed ranges
    // take K = 2, 3 and 4.
    k = k == 6 ? 2 : k + 1;
  }
}

// A file that cannot be made fails alone: the count stays whole, the
// printing goes on, and the exit status is 1.
TEST_F(VerbsProgram, FileThatCannotBeCreatedFailsAlone) {
  // A folder that already has the file's name makes creating the file fail.
  const Result result =
      Shell("mkdir 'T2[1,100].txt' && \"$T\" 1 100 --tuplets 2 --file --print > printed");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Can't create the file \"T2[1,100].txt\" !"), std::string::npos)
      << result.err;
  // With --print the summary goes to standard error, and it counts the eight twin pairs below 100.
  EXPECT_EQ(CountIn(result.err), 8) << result.err;
  const std::string printed = taravel::test::Slurp(Work("printed"));
  // printed was redirected inside the script, not into RunInFolder's caught output, so no CR LF
  // conversion has happened yet. The check and the conversion are done here.
  EXPECT_TRUE(!kWindowsProgram || taravel::test::AllLinesEndInCrLf(printed)) << printed;
  EXPECT_EQ(kWindowsProgram ? taravel::test::FromWindowsLines(printed) : printed,
            "(3, 5)\n(5, 7)\n(11, 13)\n(17, 19)\n(29, 31)\n(41, 43)\n(59, 61)\n(71, 73)\n");
  // Without --print the summary goes to standard output.
  const Result alone = Shell("\"$T\" 1 100 --tuplets 2 --file");
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_EQ(CountIn(alone.out), 8) << alone.out;
}

TEST_F(VerbsProgram, CountsOnOneAndSeveralThreadsAreThoseOfPrimesieve) {
  TRACE_SEED();
  // The offset gives this test draws that differ from the other tests' draws under the same seed.
  std::mt19937_64 rng(Seed() + 1);
  for (int i = 0; i < 16; ++i) {
    const uint32_t k = 2 + i % 5;
    // The first: the top quarter of the range, in nine pieces on 3 threads.
    const uint32_t width = i == 0 ? 0x3fffffffu : Uniform(rng, 0, 1u << Uniform(rng, 0, 28));
    const uint32_t min = i == 0       ? 0xc0000000u
                         : i % 4 == 0 ? Uniform(rng, 0, 20)
                                      : Uniform(rng, 0, 0xffffffffu - width);
    const std::string args =
        std::to_string(min) + " " + std::to_string(min + width) + " --tuplets " + std::to_string(k);
    SCOPED_TRACE(args);
    // -q -c makes primesieve print only the count, which atoll reads.
    const Result oracle = Shell("primesieve " + std::to_string(min) + " " +
                                std::to_string(min + width) + " -q -c" + std::to_string(k));
    const long long expected = std::atoll(oracle.out.c_str());
    // The empty string leaves the thread count at the program's default.
    for (const char* threads : {" --threads 1", " --threads 3", ""}) {
      const Result result = Shell("\"$T\" " + args + threads);
      ASSERT_EQ(result.exitCode, 0) << result.err;
      ASSERT_EQ(CountIn(result.out), expected) << threads;
    }
  }
}

TEST_F(VerbsProgram, NthPrimeIsThatOfPrimecount) {
  TRACE_SEED();
  std::mt19937_64 rng(Seed() + 2);
  // 192836 and 192837 give the last prime of SmallPrimes and the one after it. 203280221 - 4096 =
  // 203276125 is the index just below the 4096 top primes. 1e8, 10^8 and 2^27 test the expression
  // forms.
  std::string args = "1 2 192836 192837 1e8 10^8 2^27 203276125 203276126 203280221";
  for (int i = 0; i < 12; ++i)
    args += " " + std::to_string(Uniform(rng, 1, 203280221));
  const Result mine = Shell("\"$T\" --nth-prime " + args);
  ASSERT_EQ(mine.exitCode, 0) << mine.err;
  // primecount is given plain numbers, so the loop turns each expression form into its value
  // first.
  const Result theirs = Shell("for n in " + args +
                              "; do case $n in 1e8|10^8) n=100000000;; 2^27) n=134217728;; "
                              "esac; primecount $n --nth-prime; done");
  ASSERT_EQ(theirs.exitCode, 0);
  EXPECT_TRUE(SameText(mine.out, theirs.out));
  // rfind at 0 tests a prefix. Inputs 1, 2, 192836, 192837, 1e8 and 10^8 give 2, 3, 2643899,
  // 2643913, 2038074743 and 2038074743.
  EXPECT_EQ(mine.out.rfind("2\n3\n2643899\n2643913\n2038074743\n2038074743\n", 0), 0u);
}

TEST_F(VerbsProgram, NthPrimeBatchGoesOnPastBadLines) {
  const Result result = Shell(
      "printf '1e8\\n0\\n5\\nabc\\n203280221\\n203280222\\n' | \"$T\" --nth-prime - --verbose");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "2038074743\n11\n4294967291\n");
  EXPECT_NE(result.err.find("line 2 is out of range"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("line 4 is not a number"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("line 6 is out of range"), std::string::npos) << result.err;
  // 2038074743 lies between 2^30 and 2^31, so it has 31 bits.
  EXPECT_NE(result.err.find("line 1: 31 bits, 10 digits, "), std::string::npos) << result.err;
}

}  // namespace
