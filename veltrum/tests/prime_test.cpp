// Next and previous prime and random primes through the C interface, against
// GMP (mpz_nextprime; stepping down with mpz_probab_prime_p).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <vector>

#include "api_objects.h"
#include "test_support.h"

namespace veltrum::test {
namespace {

mpz_class Next(const mpz_class& n) {
  Bin from(n), to;
  VB_nextPrime(to.get(), from.get());
  return to.Value();
}

mpz_class Previous(const mpz_class& n) {
  Bin from(n), to;
  VB_previousPrime(to.get(), from.get());
  return to.Value();
}

mpz_class OracleNext(const mpz_class& n) {
  mpz_class p;
  mpz_nextprime(p.get_mpz_t(), n.get_mpz_t());
  return p;
}

mpz_class Pow2(unsigned e) {
  return mpz_class(1) << e;
}

TEST(VeltrumPrimes, SmallArgumentsAndLimits) {
  struct Case {
    long n, next, previous;  // previous 0: none
  };
  const Case cases[] = {
      {-5, 2, 0}, {0, 2, 0},  {1, 2, 0},  {2, 3, 0},    {3, 5, 2},
      {4, 5, 3},  {7, 11, 5}, {8, 11, 7}, {24, 29, 23}, {1000000, 1000003, 999983}};
  for (const Case& c : cases) {
    EXPECT_EQ(Next(c.n), c.next) << c.n;
    EXPECT_EQ(Previous(c.n), c.previous) << c.n;
  }
}

// Where the exact 32-bit path hands over to the sieve and BPSW, and at 2^64.
TEST(VeltrumPrimes, AroundTwoToThe32And64) {
  const mpz_class p32 = 4294967291u, q32 = mpz_class(4294967311ul);
  for (const mpz_class& n :
       std::vector<mpz_class>{mpz_class(p32 - 1), p32, mpz_class(p32 + 1), Pow2(32) - 1, Pow2(32),
                              Pow2(32) + 1, mpz_class(q32 - 1)}) {
    EXPECT_EQ(Next(n), n < p32 ? p32 : q32) << n;
    EXPECT_EQ(Previous(n + 1), OraclePreviousPrime(n + 1)) << n;
  }
  const mpz_class p64 = Pow2(64) - 59, q64 = Pow2(64) + 13;
  for (const mpz_class& n : std::vector<mpz_class>{mpz_class(p64 - 1), p64, Pow2(64) - 1, Pow2(64),
                                                   mpz_class(q64 - 1)}) {
    EXPECT_EQ(Next(n), n < p64 ? p64 : q64) << n;
  }
  EXPECT_EQ(Previous(q64), p64);
  EXPECT_EQ(Previous(Pow2(64)), p64);
  EXPECT_EQ(Previous(p64 + 1), p64);
}

// Composites that fool weaker tests: Carmichael numbers (the smallest with 3
// to 16 prime factors) and strong pseudoprimes to base 2 (the smallest to
// the first 1, 4, 5, ..., 12 prime bases). Each must be stepped over.
TEST(VeltrumPrimes, StepsOverCarmichaelNumbersAndStrongPseudoprimes) {
  const char* composites[] = {"561",
                              "41041",
                              "825265",
                              "321197185",
                              "5394826801",
                              "232250619601",
                              "9746347772161",
                              "1436697831295441",
                              "60977817398996785",
                              "7156857700403137441",
                              "1791562810662585767521",
                              "87674969936234821377601",
                              "6553130926752006031481761",
                              "1590231231043178376951698401",
                              "2047",
                              "3215031751",
                              "2152302898747",
                              "3474749660383",
                              "341550071728321",
                              "3825123056546413051",
                              "318665857834031151167461",
                              "3317044064679887385961981"};
  for (const char* text : composites) {
    mpz_class c(text);
    ASSERT_EQ(mpz_probab_prime_p(c.get_mpz_t(), 25), 0) << text << " is not composite";
    EXPECT_EQ(Next(c - 1), OracleNext(c - 1)) << text;
    EXPECT_EQ(Previous(c + 1), OraclePreviousPrime(c + 1)) << text;
  }
}

TEST(VeltrumPrimes, RandomNumbersFrom32To3400BitsMatchGmp) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("RandomNumbersFrom32To3400BitsMatchGmp");
  std::vector<unsigned> sizes;
  for (unsigned bits = 32; bits <= 72; ++bits)
    sizes.push_back(bits);
  for (unsigned bits : {96u, 127u, 128u, 160u, 192u, 256u, 333u, 512u, 768u, 1024u})
    sizes.push_back(bits);
#if VELTRUM_TEST_LIMB_BITS == 64
  for (unsigned bits : {1536u, 2048u, 3400u})
    sizes.push_back(bits);
#endif
  for (unsigned bits : sizes) {
    mpz_class n = RandomBits(rng, bits);
    mpz_class next = OracleNext(n), previous = OraclePreviousPrime(n);
    ASSERT_EQ(Next(n), next) << n;
    ASSERT_EQ(Previous(n), previous) << n;
    if (bits <= 512) {  // next to primes: from the prime itself and its neighbours
      ASSERT_EQ(Next(next), OracleNext(next)) << next;
      ASSERT_EQ(Next(next - 1), next) << next;
      ASSERT_EQ(Previous(next), OraclePreviousPrime(next)) << next;
      ASSERT_EQ(Previous(next + 1), next) << next;
    }
  }
}

// The window's step: swap, step, difference, and the decimal number moved by
// the delta instead of a full conversion; a step back returns to the start.
TEST(VeltrumPrimes, StepForwardAndBackLikeTheWindow) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("StepForwardAndBackLikeTheWindow");
  mpz_class start = RandomDigits(rng, 300);
  Dec number(start), delta;
  Bin current, before, diff;
  VB_set_hi(current.get(), number.get());
  mpz_class expected = start;
  for (int step : {+1, +1, -1, -1, -1}) {
    VB_swap(current.get(), before.get());
    if (step > 0) {
      VB_nextPrime(current.get(), before.get());
      expected = OracleNext(expected);
    } else {
      VB_previousPrime(current.get(), before.get());
      expected = OraclePreviousPrime(expected);
    }
    VB_sub(diff.get(), current.get(), before.get());
    VD_set_hx(delta.get(), diff.get());
    VD_add(number.get(), number.get(), delta.get());
    ASSERT_EQ(current.Value(), expected);
    ASSERT_EQ(number.Value(), expected);
    ASSERT_EQ(delta.Text(12)[0], step > 0 ? '+' : '-');
  }
}

TEST(VeltrumPrimes, RandomPrimesHaveExactlyTheAskedSize) {
  std::vector<unsigned> sizes;
  for (unsigned bits = 2; bits <= 70; ++bits)
    sizes.push_back(bits);
  for (unsigned bits : {96u, 128u, 192u, 256u, 384u, 512u, 768u, 1024u})
    sizes.push_back(bits);
#if VELTRUM_TEST_LIMB_BITS == 64
  sizes.push_back(1536);
#endif
  Bin b;
  for (unsigned bits : sizes) {
    VB_generatePrime(b.get(), bits);
    mpz_class p = b.Value();
    ASSERT_EQ(VB_getBits(b.get()), bits);
    ASSERT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), bits);
    ASSERT_NE(mpz_probab_prime_p(p.get_mpz_t(), 25), 0) << p;
  }
  for (unsigned bits : {0u, 1u, 16385u, 0xFFFFFFFFu}) {
    VB_generatePrime(b.get(), bits);
    EXPECT_EQ(b.Value(), 0) << bits;
  }
}

// Every prime of a size is drawn, about equally often: the five 5-bit primes
// 500 times (each expected 100 times; below 50 has odds under 1e-9).
TEST(VeltrumPrimes, RandomPrimesAreSpreadOverAllPrimesOfTheSize) {
  std::map<long, int> seen;
  Bin b;
  for (int i = 0; i < 500; ++i) {
    VB_generatePrime(b.get(), 5);
    ++seen[b.Value().get_si()];
  }
  ASSERT_EQ(seen.size(), 5u);
  for (auto [prime, count] : seen) {
    EXPECT_TRUE(prime == 17 || prime == 19 || prime == 23 || prime == 29 || prime == 31) << prime;
    EXPECT_GE(count, 50) << prime;
  }
  // Both 2-bit primes, so 2 is not excluded by forcing odd draws.
  std::map<long, int> two;
  for (int i = 0; i < 100; ++i) {
    VB_generatePrime(b.get(), 2);
    ++two[b.Value().get_si()];
  }
  EXPECT_EQ(two.size(), 2u);
}

// The bounds of the spread test: each count is checked against its
// expectation mu with Chernoff's bounds for sums of independent 0/1 draws,
// P(X >= (1 + d) mu) <= exp(-mu d^2 / (2 + d)) and P(X <= (1 - d) mu) <=
// exp(-mu d^2 / 2), at odds of 1e-9 per bound; with 68 counts (two bounds
// each) and the two means below, a sound library fails this test by chance
// less than once in five million runs.
constexpr double kLogOdds = 20.72;  // ln(1e9)

void ExpectCountNear(long count, double mu, const std::string& what) {
  double below = std::sqrt(2 * kLogOdds / mu);
  double above = (kLogOdds + std::sqrt(kLogOdds * kLogOdds + 8 * mu * kLogOdds)) / (2 * mu);
  EXPECT_GE(count, (1 - below) * mu) << what << ": expected about " << mu;
  EXPECT_LE(count, (1 + above) * mu) << what << ": expected about " << mu;
}

// Draws `count` random primes of `bits` bits (bits >= 64) and checks that they
// look uniform over all primes of the size: no repeats; each residue class
// coprime to 3, 5, 7, 8 and 11 equally often (Dirichlet); the three bits
// below the top one as often as the prime density 1 / ln x gives each eighth
// of the range; and the gap below each prime averages ln p. A search upward
// from a random start picks a prime in proportion to the gap below it, which
// doubles that mean (gaps are about exponential, so E[g^2] / E[g] = 2 ln p).
// For the mean, Chernoff's bound for a sum of N exponential gaps of mean mu,
// P(mean >= r mu) <= exp(-N (r - 1 - ln r)), gives the bounds below at odds
// under 1e-10.
void CheckRandomPrimeSpread(unsigned bits, int count, double low_ratio, double high_ratio) {
  SCOPED_TRACE(std::to_string(bits) + " bits");
  Bin b;
  std::set<mpz_class> drawn;
  std::map<std::pair<unsigned, unsigned>, long> residues;  // (modulus, residue) -> count
  std::vector<long> eighths(8, 0);
  double gap_sum = 0, log_sum = 0;
  const unsigned moduli[] = {3, 5, 7, 8, 11};
  for (int i = 0; i < count; ++i) {
    VB_generatePrime(b.get(), bits);
    mpz_class p = b.Value();
    ASSERT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), bits);
    drawn.insert(p);
    for (unsigned q : moduli)
      ++residues[{q, static_cast<unsigned>(mpz_fdiv_ui(p.get_mpz_t(), q))}];
    mpz_class top = p >> (bits - 4);  // 1xyz
    ++eighths[top.get_ui() - 8];
    mpz_class gap = p - OraclePreviousPrime(p);
    gap_sum += gap.get_d();
    log_sum += std::log(p.get_d());
  }
  EXPECT_EQ(drawn.size(), static_cast<size_t>(count)) << "a prime was drawn twice";

  for (unsigned q : moduli) {
    unsigned coprime = 0;
    for (unsigned r = 0; r < q; ++r)
      coprime += std::gcd(r, q) == 1;
    for (unsigned r = 0; r < q; ++r) {
      long seen = residues[{q, r}];
      std::string what = "p mod " + std::to_string(q) + " = " + std::to_string(r);
      if (std::gcd(r, q) != 1) {
        EXPECT_EQ(seen, 0) << what;
      } else {
        ExpectCountNear(seen, static_cast<double>(count) / coprime, what);
      }
    }
  }

  // Primes in [2^(b-1) (1 + j/8), 2^(b-1) (1 + (j+1)/8)): proportional to
  // the width over ln of the middle, i.e. to 1 / ln(1 + (j + 1/2) / 8) + (b - 1) ln 2.
  double weights[8], total = 0;
  for (int j = 0; j < 8; ++j) {
    weights[j] = 1 / ((bits - 1) * std::log(2.0) + std::log(1 + (j + 0.5) / 8));
    total += weights[j];
  }
  for (int j = 0; j < 8; ++j)
    ExpectCountNear(eighths[j], count * weights[j] / total, "leading bits 1" + std::to_string(j));

  double ratio = gap_sum / log_sum;
  EXPECT_GT(ratio, low_ratio) << "mean gap below the drawn primes / mean ln p";
  EXPECT_LT(ratio, high_ratio) << "mean gap below the drawn primes / mean ln p";
}

// 2000 primes of 64 bits: r = 1.25 and 0.8 give exp(-53) and exp(-46).
// 500 of 256 bits: r = 1.35 and 0.7 give exp(-25) and exp(-28).
TEST(VeltrumPrimes, RandomPrimesOfManyBitsAreUniform) {
  CheckRandomPrimeSpread(64, 2000, 0.8, 1.25);
  CheckRandomPrimeSpread(256, 500, 0.7, 1.35);
}

}  // namespace
}  // namespace veltrum::test
