// The large-number commands: the number grammar in-process, the parallel
// search against the one-thread search, and the program as a user runs it,
// differential against GMP and PARI/GP on random numbers of random sizes up
// to 1024 digits.
#include <fcntl.h>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/line_output.h"
#include "cli/line_reader.h"
#include "cli/number_expression.h"
#include "cli/stop_signals.h"
#include "tests/cli/program_folder.h"
#include "veltrum/parallel_prime_search.hpp"
#include "veltrum/prime_search.hpp"

namespace {

using taravel::test::kWindowsProgram;
using taravel::test::Result;
using taravel::test::Slurp;
using veltrum::Natural;

mpz_class ToMpz(const Natural& n) {
  return mpz_class(taravel::DecimalText(n));
}

Natural FromMpz(const mpz_class& n) {
  Natural value;
  std::string reason;
  EXPECT_TRUE(taravel::EvaluateNumber(n.get_str().c_str(), &value, &reason)) << reason;
  return value;
}

// The lines of text; the CR of the Windows program's CR LF dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (taravel::test::kWindowsProgram && line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A random number of exactly `digits` digits.
mpz_class RandomDigits(gmp_randclass& random, unsigned digits) {
  mpz_class low;
  mpz_ui_pow_ui(low.get_mpz_t(), 10, digits - 1);
  // One digit: 3 to 9, so that every number has a prime below it.
  return digits == 1 ? mpz_class(3 + random.get_z_range(7)) : low + random.get_z_range(9 * low);
}

// Sizes from 1 to 1024 digits, the small ones as likely as the large ones
// per order of magnitude.
unsigned RandomSize(std::mt19937& random) {
  return static_cast<unsigned>(
      std::exp(std::uniform_real_distribution<>(0, std::log(1024.5))(random)));
}

// 7 inside `levels` pairs of parentheses.
std::string Nested(int levels) {
  return std::string(levels, '(') + "7" + std::string(levels, ')');
}

// 3^1^1^...^1 with `levels` powers, each one level deeper.
std::string PowerChain(int levels) {
  std::string chain = "3";
  for (int i = 0; i < levels; ++i)
    chain += "^1";
  return chain;
}

TEST(NumberExpression, ValuesAndRefusals) {
  const mpz_class ten = 10, two = 2;
  mpz_class p1023, p3401, p1024, p3402;
  mpz_pow_ui(p1023.get_mpz_t(), ten.get_mpz_t(), 1023);
  mpz_pow_ui(p1024.get_mpz_t(), ten.get_mpz_t(), 1024);
  mpz_pow_ui(p3401.get_mpz_t(), two.get_mpz_t(), 3401);
  const std::string nines(1024, '9'), wayNines(taravel::kMaxWayDigits, '9');
  const std::pair<std::string, mpz_class> values[] = {
      {"0", 0},
      {"007", 7},
      {"12345678901234567890123", mpz_class("12345678901234567890123")},
      {"1e10", mpz_class("10000000000")},
      {"3E2", 300},
      {"0e999999", 0},
      {"2^32", mpz_class("4294967296")},
      {"2^3^2", 512},  // right to left
      {"2*3+4*5", 26},
      {"2*(3+4)*5", 70},
      {" 10 ^ 2 - 1 ", 99},
      {"5-10+20", 15},  // negative on the way
      {"(0-2)^3+9", 1},
      {"0^0", 1},
      {"1^99999999999999999999", 1},
      {"10^1023+12345", p1023 + 12345},
      {"2^3401-1", p3401 - 1},
      {nines, p1024 - 1},
      {"10^1024-1", p1024 - 1},
      {"10^2000-10^2000+5", 5},  // large only on the way
      {std::string(3000, '0') + "5", 5},
      // Signed operands on the right of -, + and *.
      {"5-(0-3)", 8},
      {"5+(0-3)", 2},
      {"(0-2)*(0-3)", 6},
      {"(0-2)*3+7", 1},
      {"9+(0-2)^3", 1},
      // Each limit exactly: 64 levels of nesting, 2048 digits on the way.
      {Nested(64), 7},
      {PowerChain(64), 3},
      {wayNines + "-" + wayNines + "+5", 5},
      {"1e2047-1e2047+5", 5},
  };
  for (const auto& [text, expected] : values) {
    SCOPED_TRACE(text.substr(0, 60));
    Natural value;
    std::string reason;
    ASSERT_TRUE(taravel::EvaluateNumber(text, &value, &reason)) << reason;
    EXPECT_EQ(ToMpz(value), expected);
  }

  const std::pair<std::string, const char*> refusals[] = {
      {"", "is empty"},
      {"  ", "is empty"},
      {"abc", "is not a number or expression"},
      {"12a", "is not a number or expression"},
      {"1.5", "is not a number or expression"},
      {"-5", "is negative"},
      {" -(2^3)", "is negative"},
      {"--5", "is not a number or expression"},
      {"-x", "is not a number or expression"},
      {std::string("10\0+3", 5), "is not a number or expression"},
      {std::string("7\0", 2), "is not a number or expression"},
      {"+5", "is not a number or expression"},
      {"2^", "is not a number or expression"},
      {"(2+3", "is not a number or expression"},
      {"2+3)", "is not a number or expression"},
      {"1e", "is not a number or expression"},
      {"e5", "is not a number or expression"},
      {"2 3", "is not a number or expression"},
      {"0x10", "is not a number or expression"},
      {"1,000", "is not a number or expression"},
      {"10/2", "is not a number or expression"},
      {Nested(65), "nests parentheses and powers more than 64 deep"},
      {PowerChain(65), "nests parentheses and powers more than 64 deep"},
      {std::string(100, '(') + "1" + std::string(100, ')'),
       "nests parentheses and powers more than 64 deep"},
      {wayNines + "9-" + wayNines + "9+5", "has more than 1024 digits"},
      {wayNines + "+1-" + wayNines, "has more than 1024 digits"},  // 10^2048 on the way
      {"1e2048-1e2048+5", "has more than 1024 digits"},
      {"5-(0-3)-9", "is negative"},
      {"(0-2)*3", "is negative"},
      {"2^" + std::string(100, '2'), "has more than 1024 digits"},
      {"10^1024", "has more than 1024 digits"},
      {"1e1024", "has more than 1024 digits"},
      {nines + "9", "has more than 1024 digits"},
      {nines + "+1", "has more than 1024 digits"},
      {"2^3402", "has more than 1024 digits"},
      {"(10^600)*(10^600)-10^1199", "has more than 1024 digits"},  // 9 * 10^1199
      {"10^2048-10^2047", "has more than 1024 digits"},            // on the way
      {"1" + std::string(2048, '0') + "-1", "has more than 1024 digits"},
      {"2^(10^1000)", "has more than 1024 digits"},
      {"2^(0-1)", "has a negative exponent"},
      {"3-5", "is negative"},
      {"(0-3)^3", "is negative"},
  };
  for (const auto& [text, reason] : refusals) {
    SCOPED_TRACE(text.substr(0, 60));
    Natural value;
    std::string why;
    EXPECT_FALSE(taravel::EvaluateNumber(text, &value, &why));
    EXPECT_EQ(why, reason);
  }
}

// The search on several threads gives the one-thread answer, at the edges of
// prime gaps and across sizes, whatever the number of threads.
TEST(ParallelPrimeSearch, SameAnswerAsOneThread) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  gmp_randclass random(gmp_randinit_default);
  random.seed(seed);
  for (unsigned digits : {11u, 20u, 40u, 150u, 400u}) {
    const mpz_class start = RandomDigits(random, digits);
    mpz_class p, q;  // consecutive primes q < p around start
    mpz_nextprime(p.get_mpz_t(), start.get_mpz_t());
    q = p;
    do
      --q;
    while (mpz_probab_prime_p(q.get_mpz_t(), 30) == 0);
    for (const mpz_class& n : std::vector<mpz_class>{q - 1, q, q + 1, p - 2, p - 1, p, p + 1}) {
      SCOPED_TRACE(n.get_str());
      const Natural x = FromMpz(n);
      const Natural next = veltrum::NextPrime(x);
      Natural previous;
      ASSERT_TRUE(veltrum::PreviousPrime(x, previous));
      mpz_class expected;
      mpz_nextprime(expected.get_mpz_t(), n.get_mpz_t());
      EXPECT_EQ(ToMpz(next), expected);
      for (unsigned threads : {2u, 3u, 8u}) {
        EXPECT_EQ(veltrum::NextPrimeParallel(x, threads), next) << threads;
        Natural found;
        ASSERT_TRUE(veltrum::PreviousPrimeParallel(x, found, threads));
        EXPECT_EQ(found, previous) << threads;
      }
    }
  }
  Natural none;
  EXPECT_FALSE(veltrum::PreviousPrimeParallel(veltrum::FromU64(2), none, 4));
}

// A stop signal that comes while a write of many lines is blocked in the
// middle of a line: the write goes on to the end of that line, and no
// further. A pipe of one page and lines of 1000 bytes make the blocked
// write stop in a line, whatever the timing: the signal is sent to the
// writing thread once the page is full. Runs in a child process, since the
// recorded signal stays for the rest of the process.
TEST(LineOutputStop, EndsAfterTheLineThatWasBeingWritten) {
  EXPECT_EXIT(
      {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0 || fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096) < 0) std::_Exit(2);
        taravel::CatchStopSignals();
        const pthread_t writer = pthread_self();
        std::string received;
        std::thread reader([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the page is full
          pthread_kill(writer, SIGTERM);
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          char buffer[4096];
          for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<size_t>(n));
        });
        taravel::LineOutput out(pipeEnds[1]);
        for (int i = 0; i < 60; ++i)
          out.Add(std::string(999, static_cast<char>('a' + i % 26)));
        out.Flush();
        const bool more = out.Add("more") && out.Flush();  // nothing after the stop
        close(pipeEnds[1]);
        reader.join();
        // 4096 bytes were written when the signal came: the line they end
        // in is finished, so five whole lines arrive.
        std::string expected;
        for (int i = 0; i < 5; ++i)
          expected += std::string(999, static_cast<char>('a' + i)) + "\n";
        std::fprintf(stderr, "received %zu bytes", received.size());
        std::_Exit(!more && received == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "received 5000 bytes");
}

// Whether `line` is `prefix` followed by a time as the window shows it,
// "12.345678 s".
bool IsTimed(const std::string& line, const std::string& prefix) {
  if (!line.starts_with(prefix) || !line.ends_with(" s")) return false;
  const std::string time = line.substr(prefix.size(), line.size() - prefix.size() - 2);
  const size_t point = time.find('.');
  return point != std::string::npos && point > 0 && time.size() - point == 7 &&
         std::all_of(time.begin(), time.end(), [](char c) { return c == '.' || std::isdigit(c); });
}

// Runs the program in a fresh folder through the shell, with $T its path.
class LargeNumberProgram : public taravel::test::ProgramFolder {
 protected:
  // A shell script in the working folder, with the program's path in $T,
  // under a time limit, so that a hang fails fast.
  Result Shell(const std::string& script) {
    std::ofstream(dir_ / "script.sh", std::ios::binary) << script << "\n";
    return RunInFolder("T='" TARAVEL_CLI_PATH "' timeout 300 sh ../script.sh");
  }
  void Write(const char* name, const std::string& text) {
    std::ofstream(dir_ / "work" / name, std::ios::binary) << text;
  }
  std::string Read(const char* name) { return Slurp(dir_ / "work" / name); }
};

// Arguments that are refused: exit status 2, one line on standard error
// that names the argument (at most 40 bytes, control bytes as \xNN),
// nothing on standard output.
TEST_F(LargeNumberProgram, RefusedArguments) {
  const std::pair<const char*, const char*> cases[] = {
      {"--next", "N is missing"},
      {"--next abc", "N is not a number or expression: 'abc'"},
      {"--next 5 x7", "N is not a number or expression: 'x7'"},
      {"--is-prime 10^1024", "N has more than 1024 digits: '10^1024'"},
      {"--previous 3-5", "N is negative: '3-5'"},
      {"--next \"$(printf '1\\033[2J')\"", "N is not a number or expression: '1\\x1B[2J'"},
      {"--next \"$(head -c 2000 /dev/zero | tr '\\0' 9)\"",
       "N has more than 1024 digits: '9999999999999999999999999999999999999999...'"},
      {"--next \"$(printf '1+\\177')\"", "'1+\\x7F'"},
      {"--next 5 --previous 7", "two commands"},
      {"--next 5 --file", "--file belongs to MIN MAX"},
      {"--random 64 --print", "--print belongs to MIN MAX"},
      {"1 100 --next 5", "unexpected argument '1': MIN MAX do not go with --next"},
      {"--random 64 1 100", "unexpected argument '1'"},
      {"--count 3 --next 5", "--count needs --random"},
      {"1 100 --count 3", "--count needs --random"},
      {"--next 5 --threads 0", "--threads must be at least 1"},
      {"--next 5 --threads x", "T is not a decimal number: 'x'"},
      {"--next 5 --threads 1025", "--threads must be at most 1024: '1025'"},
      {"--next 5 --threads", "--threads needs a value (T)"},
      {"1 100 --threads 2", "--threads needs a command"},
      {"--random", "--random needs a value (BITS)"},
      {"--random 1", "BITS must be 2 to 16384: '1'"},
      {"--random 16385", "BITS must be 2 to 16384"},
      {"--random 1e3", "BITS is not a decimal number: '1e3'"},
      {"--safe", "--safe needs --random"},
      {"--next 5 --safe", "--safe needs --random"},
      {"--random 2 --safe", "BITS must be 3 to 4096 with --safe: '2'"},
      {"--safe --random 4097", "BITS must be 3 to 4096 with --safe: '4097'"},
      {"--is-prime - 5", "- (standard input) must be the only N"},
      {"--next 5 --fast", "unknown option '--fast'"},
      {"--next -- --5", "N is not a number or expression: '--5'"},
      {"--previous -- -5", "N is negative: '-5'"},
      {"--is-prime \"$(printf '%065d' 0 | tr 0 '(')1$(printf '%065d' 0 | tr 0 ')')\"",
       "N nests parentheses and powers more than 64 deep: '((((("},
      // --help and --version as values are bad values; after "--", numbers.
      {"--random --help", "BITS must be a number without a sign: '--help'"},
      {"--next 5 --threads --version", "T must be a number without a sign: '--version'"},
      {"--next -- --help", "N is not a number or expression: '--help'"},
  };
  for (auto [args, message] : cases) {
    SCOPED_TRACE(args);
    const Result result = Shell(std::string("\"$T\" ") + args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_LT(result.err.size(), 160u);
    EXPECT_EQ(std::count_if(result.err.begin(), result.err.end(),
                            [](unsigned char c) { return c < 0x20 && c != '\n'; }),
              0);
    EXPECT_EQ(result.out, "");
  }
}

// The commands on arguments, and the messages of --verbose and --previous 2.
TEST_F(LargeNumberProgram, CommandsOnArguments) {
  const std::pair<const char*, const char*> cases[] = {
      {"--next 0 1 2 1e2 2^31-2 2^32-5 2^32 2^64",
       "2\n2\n3\n101\n2147483647\n4294967311\n"
       "4294967311\n18446744073709551629\n"},
      {"--previous 3 4 101 2^32+20 2^64", "2\n3\n97\n4294967311\n18446744073709551557\n"},
      {"--is-prime 0 1 2 4 561 3215031751 2^61-1 2^64+1 -- 2^89-1",
       "neither\nneither\nprime\ncomposite\ncomposite\ncomposite\nprime\ncomposite\nprime\n"},
      {"--next \"(2^61-1)*(2^89-1)\" --threads 3",
       "1427247692705959880439315947500961989719490597\n"},
      // Signed operands: 8, 6 and 6 + 1 = 7.
      {"--is-prime '5-(0-3)' '(0-2)*(0-3)' '(0-2)*(0-3)+1'", "composite\ncomposite\nprime\n"},
      // Standard input closed: an empty batch. (Wine puts a file of its
      // own at a closed descriptor 0, which the Windows program then
      // cannot read: Linux only.)
      {"--next - <&-", ""},
  };
  for (auto [args, expected] : cases) {
    if (kWindowsProgram && std::string_view(args).ends_with("<&-")) continue;
    SCOPED_TRACE(args);
    const Result result = Shell(std::string("\"$T\" ") + args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
  }

  const Result verbose = Shell("\"$T\" --previous 100 --verbose; \"$T\" --is-prime 7 --verbose");
  EXPECT_EQ(verbose.out, "97\nprime\n");
  const auto notes = Lines(verbose.err);
  ASSERT_EQ(notes.size(), 2u) << verbose.err;
  EXPECT_TRUE(IsTimed(notes[0], "taravel: '100': 7 bits, 2 digits, delta -3, ")) << notes[0];
  EXPECT_TRUE(IsTimed(notes[1], "taravel: '7': 3 bits, 1 digits, ")) << notes[1];

  // No prime below 2: the others go on, exit status 1.
  const Result none = Shell("\"$T\" --previous 10 2 0 5");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "7\n3\n");
  EXPECT_EQ(none.err,
            "taravel: N has no prime below it: '2'\ntaravel: N has no prime below it: '0'\n");
}

// A batch from standard input: results in input order, bad lines named by
// their line number on standard error, exit status 1.
TEST_F(LargeNumberProgram, BatchWithBadLines) {
  // A UTF-8 byte-order mark first; a NUL in a line; lines of exactly the
  // limit (with CR LF and with LF) and of one byte more.
  const std::string limit(taravel::LineReader::kMaxLineBytes, ' ');
  Write("in",
        "\xEF\xBB\xBF"
        "10\nabc\n2^127-1\n\n  5e3  \r\n2\n" +
            std::string(1024, '9') + "\n-4\n" + std::string(70000, '1') + "\n" +
            std::string("10\0+3\n", 6) + limit.substr(1) + "5\r\n" + limit + "7\n" +
            limit.substr(3) + "100\n" + "96");  // no line feed at the end
  const Result result = Shell("\"$T\" --previous - --threads 3 < in");
  EXPECT_EQ(result.exitCode, 1);
  const auto out = Lines(result.out);
  ASSERT_EQ(out.size(), 7u) << result.out;
  EXPECT_EQ(out[0], "7");
  EXPECT_EQ(out[1], "170141183460469231731687303715884105703");
  EXPECT_EQ(out[2], "4999");
  EXPECT_EQ(out[3].size(), 1024u);  // the largest prime of 1024 digits
  EXPECT_EQ(out[4], "3");
  EXPECT_EQ(out[5], "97");
  EXPECT_EQ(out[6], "89");
  EXPECT_EQ(result.err,
            "taravel: line 2 is not a number or expression: 'abc'\n"
            "taravel: line 4 is empty\n"
            "taravel: line 6 has no prime below it: '2'\n"
            "taravel: line 8 is negative: '-4'\n"
            "taravel: line 9 is longer than 65536 bytes\n"
            "taravel: line 10 is not a number or expression: '10\\x00+3'\n"
            "taravel: line 12 is longer than 65536 bytes\n");

  // Text in UTF-16 (a byte-order mark first) is named as such, and read no
  // further.
  for (const auto& [mark, name] :
       {std::pair<std::string, const char*>{"\xFF\xFE", "UTF-16LE"}, {"\xFE\xFF", "UTF-16BE"}}) {
    Write("utf16", mark + std::string("1\0"
                                      "0\0\n\0"
                                      "5\0\n\0",
                                      10));
    const Result utf16 = Shell("\"$T\" --next - < utf16");
    EXPECT_EQ(utf16.exitCode, 1);
    EXPECT_EQ(utf16.out, "");
    EXPECT_EQ(utf16.err, std::string("taravel: standard input is ") + name +
                             " text (it begins with a byte-order mark): give the numbers as "
                             "ASCII or UTF-8, one per line\n");
  }

  // The next prime above the largest prime of 1024 digits has 1025.
  Write("top", out[3] + "\n5\n");
  const Result top = Shell("\"$T\" --next - < top");
  EXPECT_EQ(top.exitCode, 1);
  EXPECT_EQ(top.out, "7\n");
  EXPECT_TRUE(
      top.err.starts_with("taravel: line 1 has no next prime of at most 1024 digits: '9999"))
      << top.err;
}

// Random primes: every one of its size and prime (GMP); the window's
// twelve sizes and the smallest sizes the library accepts.
TEST_F(LargeNumberProgram, RandomPrimesHaveTheirSize) {
  for (unsigned bits : {2u, 3u, 5u, 17u, 32u, 33u, 48u, 64u, 65u, 96u, 128u, 192u, 256u, 384u, 512u,
                        768u, 1024u, 1536u, 2000u}) {
    SCOPED_TRACE(bits);
    const unsigned count = bits <= 256 ? 40 : 6;
    const Result result = Shell("\"$T\" --random " + std::to_string(bits) + " --count " +
                                std::to_string(count) + " --threads 2");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto primes = Lines(result.out);
    ASSERT_EQ(primes.size(), count);
    for (const std::string& text : primes) {
      const mpz_class p(text);
      EXPECT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), bits) << text;
      EXPECT_NE(mpz_probab_prime_p(p.get_mpz_t(), 30), 0) << text;
    }
    if (bits <= 5) {  // small sizes: both primes of 2 bits, several of 5, turn up
      std::vector<std::string> distinct = primes;
      std::sort(distinct.begin(), distinct.end());
      EXPECT_GE(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 2);
    }
  }
  EXPECT_EQ(Shell("\"$T\" --random 64 --count 0").out, "");
}

// Safe primes: every one of its size, p and (p - 1) / 2 probable primes for
// PARI/GP (all checked in one gp process), from batches (a draw per thread)
// and single draws (each on every thread); the smallest sizes give all their
// safe primes (5 and 7; 11; 23).
TEST_F(LargeNumberProgram, SafePrimesPassPariGp) {
  std::vector<std::pair<unsigned, std::string>> drawn;  // (bits, prime)
  for (auto [bits, count] : std::vector<std::pair<unsigned, unsigned>>{{3, 30},
                                                                       {4, 3},
                                                                       {5, 3},
                                                                       {12, 20},
                                                                       {64, 10},
                                                                       {65, 10},
                                                                       {128, 10},
                                                                       {129, 1},
                                                                       {256, 4},
                                                                       {384, 1},
                                                                       {521, 2}}) {
    SCOPED_TRACE(bits);
    const Result result = Shell("\"$T\" --random " + std::to_string(bits) + " --safe --count " +
                                std::to_string(count) + " --threads 2");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto primes = Lines(result.out);
    ASSERT_EQ(primes.size(), count);
    for (const std::string& p : primes)
      drawn.emplace_back(bits, p);
    if (bits <= 5) {
      std::vector<std::string> distinct = primes;
      std::sort(distinct.begin(), distinct.end());
      distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
      const std::vector<std::string> all = bits == 3   ? std::vector<std::string>{"5", "7"}
                                           : bits == 4 ? std::vector<std::string>{"11"}
                                                       : std::vector<std::string>{"23"};
      EXPECT_EQ(distinct, all);
    }
  }
  std::string script;
  for (const auto& [bits, p] : drawn) {
    EXPECT_EQ(mpz_sizeinbase(mpz_class(p).get_mpz_t(), 2), bits) << p;
    script += "print(ispseudoprime(" + p + ") && ispseudoprime((" + p + " - 1) / 2))\n";
  }
  Write("safe.gp", script);
  const Result pari = Shell("gp -q -s 64M < safe.gp");
  ASSERT_EQ(pari.exitCode, 0) << pari.err;
  const auto verdicts = Lines(pari.out);
  ASSERT_EQ(verdicts.size(), drawn.size()) << pari.err;
  for (size_t i = 0; i < drawn.size(); ++i)
    EXPECT_EQ(verdicts[i], "1") << drawn[i].second;

  // 65 bits: always 20 digits.
  const Result verbose = Shell("\"$T\" --random 65 --safe --verbose");
  EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_EQ(Lines(verbose.out).size(), 1u);
  EXPECT_TRUE(IsTimed(Lines(verbose.err).at(0), "taravel: #1: 65 bits, 20 digits, safe, "))
      << verbose.err;
}

// Carmichael numbers and strong pseudoprimes to many bases, and composites
// without small factors of up to 1024 digits: is-prime, next and previous
// as GMP and PARI/GP say (PARI/GP's nextprime and precprime include N, ours
// do not: they are asked for N + 1 and N - 1).
TEST_F(LargeNumberProgram, AgreesWithGmpAndPari) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 sizes(seed);
  gmp_randclass random(gmp_randinit_default);
  random.seed(seed);

  std::vector<mpz_class> numbers = {
      561,
      41041,
      825265,
      321197185,
      1194649,
      12327121,                                // Carmichael; 1093^2, 3511^2
      mpz_class("3215031751"),                 // strong pseudoprime to 2, 3, 5, 7
      mpz_class("3825123056546413051"),        // ... to the primes up to 23
      mpz_class("318665857834031151167461"),   // ... up to 37
      mpz_class("3317044064679887385961981"),  // ... up to 41
  };
  // Chernick's Carmichael numbers (6k+1)(12k+1)(18k+1) of about 30 digits.
  for (int found = 0; found < 2;) {
    const mpz_class k = random.get_z_range(mpz_class("1000000000")) + 1000000000;
    const mpz_class a = 6 * k + 1, b = 12 * k + 1, c = 18 * k + 1;
    if (mpz_probab_prime_p(a.get_mpz_t(), 30) && mpz_probab_prime_p(b.get_mpz_t(), 30) &&
        mpz_probab_prime_p(c.get_mpz_t(), 30)) {
      numbers.push_back(a * b * c);
      ++found;
    }
  }
  // Products of two primes of about 250 digits, and a prime's square.
  for (int i = 0; i < 2; ++i) {
    mpz_class p, q;
    const mpz_class a = RandomDigits(random, 250), b = RandomDigits(random, 260);
    mpz_nextprime(p.get_mpz_t(), a.get_mpz_t());
    mpz_nextprime(q.get_mpz_t(), b.get_mpz_t());
    numbers.push_back(i == 0 ? p * q : p * p);
  }
  // Random sizes up to 1024 digits, odd and even, and the largest size.
  for (int i = 0; i < 14; ++i)
    numbers.push_back(RandomDigits(random, i == 0 ? 1024 : RandomSize(sizes)));

  std::string input;
  for (const mpz_class& n : numbers)
    input += n.get_str() + "\n";
  Write("numbers", input);

  // is-prime on every one, against GMP.
  const Result isPrime = Shell("\"$T\" --is-prime - < numbers");
  ASSERT_EQ(isPrime.exitCode, 0) << isPrime.err;
  const auto verdicts = Lines(isPrime.out);
  ASSERT_EQ(verdicts.size(), numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i) {
    mpz_class& n = numbers[i];
    EXPECT_EQ(verdicts[i], n < 2                                        ? "neither"
                           : mpz_probab_prime_p(n.get_mpz_t(), 30) != 0 ? "prime"
                                                                        : "composite")
        << n;
  }

  // next against GMP's mpz_nextprime, previous against PARI/GP's precprime.
  const Result next = Shell("\"$T\" --next - < numbers");
  ASSERT_EQ(next.exitCode, 0) << next.err;
  const auto nexts = Lines(next.out);
  ASSERT_EQ(nexts.size(), numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i) {
    mpz_class expected;
    mpz_nextprime(expected.get_mpz_t(), numbers[i].get_mpz_t());
    EXPECT_EQ(nexts[i], expected.get_str()) << numbers[i];
  }

  std::string script;
  for (const mpz_class& n : numbers)
    script += "print(precprime(" + n.get_str() + "-1))\n";
  Write("previous.gp", script);
  const Result previous = Shell("\"$T\" --previous - < numbers > ours; gp -q -s 64M < previous.gp");
  ASSERT_EQ(previous.exitCode, 0) << previous.err;
  const auto ours = Lines(Read("ours")), pari = Lines(previous.out);
  ASSERT_EQ(pari.size(), numbers.size()) << previous.err;
  ASSERT_EQ(ours.size(), numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i)
    EXPECT_EQ(ours[i], pari[i]) << numbers[i];
}

// Standard output closed early, and a batch stopped by a signal: only whole
// lines, in order, and the exit status of the failure or the signal.
TEST_F(LargeNumberProgram, ClosedOutputAndInterruptedBatch) {
  const Result closed =
      Shell("{ \"$T\" --random 64 --count 100000000; echo $? > status; } | head -n 3");
  EXPECT_EQ(Read("status"), "1\n");
  EXPECT_EQ(Lines(closed.out).size(), 3u);
  EXPECT_EQ(closed.err, "taravel: cannot write to standard output\n");

  // The next primes of 1, 2, 3, ... through a pipe that is read slowly, so
  // that the signal comes while a write is blocked in the middle. (Under
  // Wine SIGINT, the console's Ctrl+C, ends the Windows program with
  // 0xC000013A, of which the shell sees the low byte.)
  const Result stopped = Shell(
      "seq 1 3000000 > in; mkfifo pipe; { sleep 2; cat > out; } < pipe & "
      "\"$T\" --next - < in > pipe & pid=$!; sleep " +
      std::string(kWindowsProgram ? "3; kill -INT" : "1; kill -TERM") +
      " $pid; wait $pid; echo $? > status; wait");
  EXPECT_EQ(Read("status"), kWindowsProgram ? "58\n" : "143\n");  // 128 + SIGTERM
  const std::string out = Read("out");
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(out.ends_with(kWindowsProgram ? "\r\n" : "\n"));
  const auto lines = Lines(out);
  for (size_t i = 0; i < lines.size(); ++i) {
    mpz_class n = static_cast<unsigned long>(i + 1), expected;
    mpz_nextprime(expected.get_mpz_t(), n.get_mpz_t());
    ASSERT_EQ(lines[i], expected.get_str()) << "line " << i + 1;
  }
  EXPECT_LT(lines.size(), 3000000u);

  // A signal ignored at start stays ignored: under nohup the same batch,
  // signalled in the middle, goes on to its last line. (Linux only.)
  if (kWindowsProgram) return;
  const Result ignored = Shell(
      "seq 1 300000 > in; mkfifo pipe2; { sleep 2; cat > out2; } < pipe2 & "
      "nohup \"$T\" --next - < in > pipe2 2> /dev/null & pid=$!; sleep 1; kill -HUP $pid; "
      "wait $pid; echo $? > status2; wait");
  EXPECT_EQ(Read("status2"), "0\n");
  const auto all = Lines(Read("out2"));
  ASSERT_EQ(all.size(), 300000u);
  EXPECT_EQ(all.back(), "300007");
}

// A file that cannot take the whole output (the file-size limit stands in
// for a full disk; sh counts it in 512-byte blocks): standard output is cut
// back to its last whole line, and what the file held before (">>") stays;
// shared with standard error it cannot be cut. The same for every command
// that writes lines.
TEST_F(LargeNumberProgram, FullFileEndsWithAWholeLine) {
  // Under Wine 8 the file-size limit ends Wine itself (SIGXFSZ), and with
  // that signal ignored, or on a full file system, Wine refuses to shorten
  // the file (SetEndOfFile fails): the Windows cut-back cannot be seen here.
  if (kWindowsProgram) GTEST_SKIP() << "Wine cannot shorten a file at its size limit";
  struct Case {
    std::string command;  // writes far more than 64 KiB
    bool append;
  };
  const Case cases[] = {
      {"--random 64 --count 100000", false}, {"--random 64 --count 100000", true},
      {"--next - < numbers", false},         {"1 100000000 --print", false},
      {"1 100000000 --print", true},
  };
  std::string numbers;
  for (int i = 1; i <= 20000; ++i)
    numbers += "10^20+" + std::to_string(i) + "\n";
  Write("numbers", numbers);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + (c.append ? " >>" : " >"));
    const std::string before = c.append ? "earlier\n" : "";
    Write("out", before);
    const Result result = Shell("ulimit -f 128; \"$T\" " + c.command + (c.append ? " >>" : " >") +
                                " out 2> err; echo $? > status");
    EXPECT_EQ(Read("status"), "1\n");
    EXPECT_TRUE(Read("err").ends_with("taravel: cannot write to standard output\n")) << Read("err");
    const std::string out = Read("out");
    EXPECT_TRUE(out.starts_with(before));
    EXPECT_GT(out.size(), 60000u);
    EXPECT_LE(out.size(), 65536u);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    if (c.command.starts_with("--next")) {  // the lines are the results, in order
      const auto lines = Lines(out);
      mpz_class n("100000000000000000001"), expected;
      mpz_nextprime(expected.get_mpz_t(), n.get_mpz_t());
      EXPECT_EQ(lines.front(), expected.get_str());
      EXPECT_EQ(lines.back().size(), 21u) << lines.back();
    }
  }
  // Shared with standard error: left as it is, at the limit.
  Shell("ulimit -f 128; \"$T\" --random 64 --count 100000 > shared 2>&1");
  EXPECT_EQ(Read("shared").size(), 65536u);
}

// Standard streams that a parent left non-blocking: the batch waits for its
// input and for its reader, and writes everything; so does a listing.
TEST_F(LargeNumberProgram, NonBlockingStreamsAreWaitedFor) {
  // Runs the rest of its arguments with O_NONBLOCK set on descriptor $1.
  Write("nonblocking.py",
        "import fcntl, os, sys\n"
        "fd = int(sys.argv[1])\n"
        "fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)\n"
        "os.execv(sys.argv[2], sys.argv[2:])\n");
  const Result input =
      Shell("{ sleep 0.5; seq 1 2000; } | python3 nonblocking.py 0 \"$T\" --next - | wc -l");
  EXPECT_EQ(input.out, "2000\n") << input.err;
  EXPECT_EQ(input.err, "");
  const Result output = Shell(
      "seq 1 200000 > in; \"$T\" --next - < in > whole; "
      "python3 nonblocking.py 1 \"$T\" --next - < in | { sleep 1; cat; } > slow; cmp whole slow; "
      "\"$T\" 1 3000000 --print 2> /dev/null > whole; "
      "python3 nonblocking.py 1 \"$T\" 1 3000000 --print 2> /dev/null | { sleep 1; cat; } > slow; "
      "cmp whole slow && wc -c < slow");
  EXPECT_EQ(output.exitCode, 0) << output.err;
  EXPECT_EQ(output.err, "");
  EXPECT_GT(std::stoul(output.out.empty() ? "0" : output.out), 1000000u);
}

// The Montgomery kernel asked for in the environment, when Veltrum names it
// in its note, is shown as arguments are: controls escaped, at most 40 bytes.
TEST_F(LargeNumberProgram, KernelNoteEscapesTheEnvironment) {
  const Result result =
      Shell("VELTRUM_KERNEL=\"$(printf '\\033[2J\\377')$(printf '%050d' 0)\" \"$T\" --next 10^100");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "1" + std::string(97, '0') + "267\n");
  // Windows hands the environment to a program through its code page, in
  // which the byte 0xFF of no UTF-8 character has become '?'.
  const std::string badByte = kWindowsProgram ? "?" : "\\xFF";
  EXPECT_TRUE(result.err.starts_with("Veltrum: VELTRUM_KERNEL=\\x1B[2J" + badByte +
                                     std::string(35, '0') + "... is not portable"))
      << result.err;
  EXPECT_EQ(result.err.find('\033'), std::string::npos);
}

// A single search that takes over a second shows its progress on a
// terminal (candidates tested, time), and a signal erases the line: a draw
// of 16384 bits takes minutes (and a try that reaches BPSW a second or
// more, so the count may still be 0 when the line first shows; the signal
// waits for a count). A short one shows only its result.
TEST_F(LargeNumberProgram, LongSingleSearchShowsItsProgress) {
  // Wine's console redraws the line character by character with escape
  // sequences of its own, so the terminal's bytes cannot be read back.
  if (kWindowsProgram) GTEST_SKIP() << "Wine's console rewrites what reaches the terminal";
  // A single draw, and a single --next on one thread with the plainest
  // kernel (about 2 s on a 2.6 GHz Xeon): each is signalled once its line shows.
  const struct {
    const char* request;
    const char* phase;
  } cases[] = {{"--random 16384", "drawing"}, {"--next 10^1023+12345 --threads 1", "searching"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    // The files of the case before are removed first: else the loop may
    // find its count and signal its finished process before this one starts.
    const Result result = Shell(
        std::string("rm -f terminal pid; VELTRUM_KERNEL=portable script -qec '\"'\"$T\"'\" ") +
        c.request +
        " & echo $! > pid; wait' /dev/null > terminal & "
        "i=0; while ! grep -Eq ' [1-9][0-9]* candidates tested, ' terminal && [ $i -lt 1000 ]; do "
        "sleep 0.02; i=$((i+1)); done; kill -TERM $(cat pid); wait; cat terminal");
    const std::string& terminal = result.out;
    const size_t shown = terminal.rfind(" candidates tested, ");  // the last one shown
    ASSERT_NE(shown, std::string::npos) << terminal;
    const std::string phase = std::string("\033[Ktaravel: ") + c.phase + " ... ";
    const size_t start = terminal.rfind(phase, shown);
    ASSERT_NE(start, std::string::npos) << terminal;
    EXPECT_GT(std::stoull(terminal.substr(start + phase.size())), 0u) << terminal;
    EXPECT_TRUE(terminal.ends_with("\r\033[K")) << terminal;  // erased at the signal
  }

  const Result quick = Shell("script -qec '\"'\"$T\"'\" --next 10^100' /dev/null");
  EXPECT_EQ(quick.out, "1" + std::string(97, '0') + "267\r\n");
}

// The README's recipe: GNU parallel cuts the list into blocks of whole
// lines, runs taravel on each (here two local workers, ":"), and keeps the
// order (-k); the result is that of one taravel.
TEST_F(LargeNumberProgram, GnuParallelRecipe) {
  const Result result = Shell(
      "seq 1000000000000 1000000003000 > numbers && "
      "parallel --pipe -k --block 4k -S 2/: \"$T\" --next - < numbers > spread && "
      "\"$T\" --next - < numbers > whole && wc -l < spread && cmp spread whole");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "3001\n");
}

}  // namespace
