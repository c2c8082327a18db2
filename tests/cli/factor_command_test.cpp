// taravel --factor as a user runs it: refused arguments, a table of known
// factorizations, batches compared with coreutils `factor` (numbers whose
// factors are small enough for it) and with PARI/GP's `factor`, and the
// time limit. The inputs are products of primes chosen at random by GMP
// (mpz_nextprime), so the expected factors are known.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/program_folder.h"

namespace {

using taravel::test::Result;

class FactorProgram : public taravel::test::ProgramFolder {
 protected:
  Result Shell(const std::string& script) {
    std::ofstream(dir_ / "script.sh", std::ios::binary) << script << "\n";
    return RunInFolder("T='" TARAVEL_CLI_PATH "' timeout 300 sh ../script.sh");
  }
  void Write(const char* name, const std::string& text) {
    std::ofstream(dir_ / "work" / name, std::ios::binary) << text;
  }
  // A file; "ours", the program's output, with its Windows CR LF lines
  // checked and made line feeds.
  std::string Read(const std::string& name) {
    const std::string text = taravel::test::Slurp(dir_ / "work" / name);
    if (!taravel::test::kWindowsProgram || name != "ours") return text;
    EXPECT_TRUE(taravel::test::AllLinesEndInCrLf(text));
    return taravel::test::FromWindowsLines(text);
  }
};

uint64_t Seed() {
  static const uint64_t seed = []() -> uint64_t {
    if (const char* text = std::getenv("TARAVEL_TEST_SEED")) return std::stoull(text);
    return static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
  }();
  return seed;
}

mpz_class RandomPrime(std::mt19937_64& rng, unsigned digits) {
  std::string text(digits, '0');
  for (char& c : text)
    c = static_cast<char>('0' + rng() % 10);
  text[0] = static_cast<char>('1' + rng() % 9);
  mpz_class p(text);
  mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
  return p;
}

// The line coreutils factor writes for the product of these primes.
std::string FactorLine(std::vector<mpz_class> primes) {
  std::sort(primes.begin(), primes.end());
  mpz_class n = 1;
  std::string factors;
  for (const mpz_class& p : primes) {
    n *= p;
    factors += " " + p.get_str();
  }
  return n.get_str() + ":" + factors + "\n";
}

// The first line where two outputs differ, for a short failure message.
std::string FirstDifference(const std::string& ours, const std::string& theirs) {
  std::istringstream a(ours), b(theirs);
  std::string x, y;
  for (int line = 1; static_cast<bool>(std::getline(a, x)) | static_cast<bool>(std::getline(b, y));
       ++line) {
    if (x != y) return "line " + std::to_string(line) + "\nours:   " + x + "\ntheirs: " + y;
    x.clear();
    y.clear();
  }
  return "no difference";
}

TEST_F(FactorProgram, RefusedArguments) {
  const std::pair<const char*, const char*> cases[] = {
      {"--timeout 3", "--timeout needs --factor"},
      {"--is-prime 5 --timeout 1", "--timeout needs --factor"},
      {"--factor 5 --timeout 0", "--timeout S must be a number of seconds above 0"},
      {"--factor 5 --timeout -1", "--timeout S must be a number of seconds above 0"},
      {"--factor 5 --timeout 1e3", "'1e3'"},
      {"--factor 5 --timeout .", "'.'"},
      {"--factor 5 --timeout --help", "'--help'"},  // a value, not an option
      {"--factor 5 --timeout", "--timeout needs a value (S, seconds)"},
      {"--factor", "N is missing"},
      {"--factor 5 --next 7", "two commands"},
      {"--factor 10^1024", "N has more than 1024 digits"},
  };
  for (auto [args, message] : cases) {
    SCOPED_TRACE(args);
    const Result result = Shell(std::string("\"$T\" ") + args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(FactorProgram, KnownFactorizations) {
  const Result result = Shell(
      "\"$T\" --factor 0 1 2 12 97 561 1e6 '2^64+1' '2^128+1' 3825123056546413051 '2^256+1' "
      "'(2^61-1)^5' --threads 2 --timeout 100.5");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "0:\n1:\n2: 2\n12: 2 2 3\n97: 97\n561: 3 11 17\n"
            "1000000: 2 2 2 2 2 2 5 5 5 5 5 5\n"
            "18446744073709551617: 274177 67280421310721\n"
            "340282366920938463463374607431768211457: 59649589127497217 5704689200685129054721\n"
            "3825123056546413051: 149491 747451 34233211\n"
            "115792089237316195423570985008687907853269984665640564039457584007913129639937: "
            "1238926361552897 93461639715357977769163558199606896584051237541638188580280321\n" +
                FactorLine(std::vector<mpz_class>(5, mpz_class("2305843009213693951"))));
  EXPECT_EQ(result.err, "");

  // 10^1023: 1023 twos and fives, and the decimal value, not the expression.
  const Result big = Shell("\"$T\" --factor 10^1023 --verbose");
  EXPECT_EQ(big.exitCode, 0) << big.err;
  std::vector<mpz_class> tens(1023, 2);
  tens.insert(tens.end(), 1023, 5);
  EXPECT_EQ(big.out, FactorLine(tens));
  EXPECT_EQ(big.err.rfind("taravel: '10^1023': 1024 digits, trial division, ", 0), 0u) << big.err;
}

// Random products of primes of up to 12 digits (and one of 20), below
// 2^127 (coreutils factor's limit without GMP), in a batch from standard
// input with a bad line, against coreutils factor.
TEST_F(FactorProgram, BatchAgreesWithCoreutilsFactor) {
  SCOPED_TRACE("TARAVEL_TEST_SEED=" + std::to_string(Seed()));
  std::mt19937_64 rng(Seed());
  std::string numbers, expected;
  for (int i = 0; i < 300; ++i) {
    std::vector<mpz_class> primes;
    const int count = static_cast<int>(rng() % 6);
    for (int j = 0; j < count; ++j)
      primes.push_back(RandomPrime(rng, 1 + static_cast<unsigned>(rng() % 12)));
    if (i % 10 == 0) primes.push_back(RandomPrime(rng, 20));
    mpz_class n = 1;
    for (const mpz_class& p : primes)
      n *= p;
    for (; n >= mpz_class(1) << 127; primes.pop_back())  // coreutils factor's limit
      n /= primes.back();
    numbers += n.get_str() + "\n";
    if (i == 100) numbers += "12a\n";
  }
  Write("numbers", numbers);
  const Result result = Shell(
      "\"$T\" --factor - < numbers > ours; echo $? > status; grep -v a numbers | factor > theirs");
  EXPECT_EQ(Read("status"), "1\n");
  EXPECT_NE(result.err.find("line 102 is not a number or expression: '12a'"), std::string::npos)
      << result.err;
  const std::string ours = Read("ours"), theirs = Read("theirs");
  EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 300);
  EXPECT_TRUE(ours == theirs) << FirstDifference(ours, theirs);
}

// Harder inputs against PARI/GP's factor: Carmichael numbers, a prime
// power of a large prime, a 12- to 14-digit factor beside a large prime,
// many small primes, 1024-digit numbers with small factors.
TEST_F(FactorProgram, AgreesWithPari) {
  SCOPED_TRACE("TARAVEL_TEST_SEED=" + std::to_string(Seed()));
  std::mt19937_64 rng(Seed() + 1);
  std::string numbers = "3474749660383\n294409\n56897193526942024370326972321\n";
  for (int i = 0; i < 8; ++i) {
    std::vector<mpz_class> primes;
    switch (i % 4) {
      case 0:
        primes.assign(2 + rng() % 6, RandomPrime(rng, 25 + rng() % 30));
        break;
      case 1:
        primes = {RandomPrime(rng, 12 + rng() % 3), RandomPrime(rng, 40 + rng() % 40)};
        break;
      case 2:
        for (int j = 0; j < 100; ++j)
          primes.push_back(RandomPrime(rng, 1 + rng() % 5));
        break;
      default:
        primes = {RandomPrime(rng, 6), RandomPrime(rng, 6), RandomPrime(rng, 1012)};
        break;
    }
    mpz_class n = 1;
    for (const mpz_class& p : primes)
      n *= p;
    numbers += n.get_str() + "\n";
  }
  Write("numbers", numbers);
  Write(
      "pari.gp",
      "default(parisizemax, 2*10^9);\n"
      "{ my(f = readvec(\"numbers\")); for (i = 1, #f, my(m = factor(f[i]), s = Str(f[i], \":\"));"
      " for (j = 1, #m~, for (k = 1, m[j, 2], s = Str(s, \" \", m[j, 1]))); print(s)) }\n");
  const Result result =
      Shell("\"$T\" --factor - --threads 2 < numbers > ours && gp -q -f < pari.gp > theirs");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string ours = Read("ours"), theirs = Read("theirs");
  EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 11);
  EXPECT_TRUE(ours == theirs) << FirstDifference(ours, theirs);
}

// The time limit: the factors found, then the unsplit part in brackets,
// exit status 1, and the run ends soon after the limit.
TEST_F(FactorProgram, TimeoutShowsUnsplitParts) {
  SCOPED_TRACE("TARAVEL_TEST_SEED=" + std::to_string(Seed()));
  std::mt19937_64 rng(Seed() + 2);
  const mpz_class p = RandomPrime(rng, 35), q = RandomPrime(rng, 36), n = 12 * p * q;
  const Result result = Shell("start=$(date +%s); \"$T\" --factor " + n.get_str() +
                              " --timeout 0.5 --verbose; echo $? $(( $(date +%s) - start ))");
  EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1),
            n.get_str() + ": 2 2 3 [" + mpz_class(p * q).get_str() + "]\n");
  const std::string tail = result.out.substr(result.out.find('\n') + 1);
  EXPECT_EQ(tail.substr(0, 2), "1 ") << tail;
  EXPECT_LE(std::stoi(tail.substr(2)), 10) << tail;
  EXPECT_NE(result.err.find("time limit reached"), std::string::npos) << result.err;
}

}  // namespace
