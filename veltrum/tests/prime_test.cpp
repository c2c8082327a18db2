// Next and previous prime and random primes through the C interface, against
// GMP (mpz_nextprime; stepping down with mpz_probab_prime_p).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <vector>

#include "api_objects.h"
#include "random_spread.h"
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

// 2000 primes of 64 bits: r = 1.25 and 0.8 give exp(-53) and exp(-46).
// 500 of 256 bits: r = 1.35 and 0.7 give exp(-25) and exp(-28).
TEST(VeltrumPrimes, RandomPrimesOfManyBitsAreUniform) {
  auto draw = [](unsigned bits) {
    Bin b;
    VB_generatePrime(b.get(), bits);
    return b.Value();
  };
  CheckRandomPrimeSpread(64, 2000, 0.8, 1.25, draw);
  CheckRandomPrimeSpread(256, 500, 0.7, 1.35, draw);
}

}  // namespace
}  // namespace veltrum::test
