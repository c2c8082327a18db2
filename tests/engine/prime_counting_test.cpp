// Tests of pi(x): PrimePiLookup, LehmerPi (also with the portable bit count
// forced) and Phi, on known values, across the switches between their
// methods, and on random arguments against primecount.
#include <gtest/gtest.h>

#include <cmath>
#include <primecount.hpp>
#include <vector>

#include "engine/engine_tables.h"
#include "engine/prime_counting.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

TEST(PrimePiLookup, KnownValues) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {0, 0},
      {1, 0},
      {2, 1},
      {3, 2},
      {4, 2},
      {10, 4},
      {1000000, 78498},
      {2643899, 192836},
      {2643900, 192836},
      {2643901, -1},
      {4194304, 295947},
      {2147483648u, 105097565},
      {9999989, -1},
      {9999990, 664578},
      {9999991, 664579},
      {10000010, 664579},
      {10000011, -1},
      {99999989, -1},
      {99999990, 5761455},
      {100000006, 5761455},
      {100000007, 5761456},
      {100000010, 5761456},
      {100000011, -1},
      {999999989, -1},
      {999999990, 50847534},
      {1000000007, 50847535},
      {1000000009, 50847536},
      {1000000010, 50847536},
      {1000000011, -1},
      {4294875366u, -1},
      {4294875367u, 203276125},
      {4294875371u, 203276126},
      {4294967295u, 203280221},
  };
  for (auto [x, pi] : cases)
    EXPECT_EQ(PrimePiLookup(x), pi) << "x = " << x;
}

// Wherever the look-up answers, it must be pi(x); and it must answer on
// every number of its documented neighbourhoods.
TEST(PrimePiLookup, AnswersAreExactAndCoverTheShortcuts) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("PrimePiLookup.AnswersAreExactAndCoverTheShortcuts");
  const std::pair<uint32_t, uint32_t> covered[] = {{9999990, 10000010},
                                                   {99999990, 100000010},
                                                   {999999990, 1000000010},
                                                   {4294875367u, 4294967295u},
                                                   {0, 2643900}};
  for (auto [from, to] : covered) {
    for (int i = 0; i < 40; ++i) {
      const uint32_t x = i < 20 ? from + static_cast<uint32_t>(i) : test::Uniform(rng, from, to);
      ASSERT_EQ(PrimePiLookup(x), static_cast<int32_t>(test::OraclePi(x))) << x;
    }
  }
  for (int i = 0; i < 300; ++i) {
    const uint32_t x = static_cast<uint32_t>(rng());
    const int32_t pi = PrimePiLookup(x);
    if (pi != -1) {
      ASSERT_EQ(pi, static_cast<int32_t>(test::OraclePi(x))) << x;
    }
  }
}

TEST(LehmerPi, KnownValues) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {2643901, 192836},        {2823901, 205023},        {6967821, 474618},
      {1000000000, 50847534},   {2147483648u, 105097565}, {3000000000u, 144449537},
      {4291015624u, 203102154}, {4291015625u, 203102154}, {4294875366u, 203276124},
      {4294967295u, 203280221},
  };
  for (auto [x, pi] : cases)
    EXPECT_EQ(LehmerPi(x), pi) << "x = " << x;
}

TEST(LehmerPi, RandomNumbersMatchPrimecount) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("LehmerPi.RandomNumbersMatchPrimecount");
  for (int i = 0; i < 200; ++i) {
    // Uniform over the domain, and log-uniform so that small x are drawn too.
    const uint32_t x = i % 2
                           ? test::Uniform(rng, SmallPrimesLimit + 1, 4294967295u)
                           : static_cast<uint32_t>(
                                 std::exp2(std::uniform_real_distribution<>(21.34, 32.0)(rng)) - 1);
    if (x <= SmallPrimesLimit) continue;
    ASSERT_EQ(LehmerPi(x), test::OraclePi(x)) << "x = " << x;
  }
}

// The portable bit count (used where the processor has no instruction for
// it) against the oracle, whatever this processor has.
TEST(LehmerPi, PortableBitCountMatchesPrimecount) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("LehmerPi.PortableBitCountMatchesPrimecount");
  PhiPortableBitCount = true;
  for (int i = 0; i < 40; ++i) {
    const uint32_t x = test::Uniform(rng, SmallPrimesLimit + 1, 4294967295u);
    EXPECT_EQ(LehmerPi(x), test::OraclePi(x)) << "x = " << x;
  }
  EXPECT_EQ(Phi(4294967295u, 257), static_cast<uint64_t>(primecount::phi(4294967295u, 257)));
  PhiPortableBitCount = false;
}

TEST(Phi, BaseCasesAndPeriods) {
  for (uint32_t a : {8u, 50u, 257u})
    for (uint32_t x = 1; x < SmallPrimes[a - 1]; x += 7)
      EXPECT_EQ(Phi(x, a), 1u) << x << ", " << a;
  for (uint32_t m : {1u, 2u, 1000u, 8400u})
    EXPECT_EQ(Phi(510510 * m, 7), 92160 * m);
  EXPECT_EQ(Phi(1000000000, 168), 81515102u);
}

// Around x = p_(a+1)^2, where phi switches from a count of SmallPrimes to
// its leaves (for a = 257 the square lies beyond SmallPrimes), and around
// the largest arguments.
TEST(Phi, SwitchOfMethodsMatchesPrimecount) {
  for (uint32_t a : {8u, 9u, 60u, 200u, 256u, 257u}) {
    const uint32_t q = SmallPrimes[a];
    for (uint32_t x : {q * q - 1, q * q, q * q + 1, 4294967295u - a})
      EXPECT_EQ(Phi(x, a), static_cast<uint64_t>(primecount::phi(x, a))) << x << ", " << a;
  }
}

// Below p_(a+1)^2 and within SmallPrimes, Phi answers with a count of
// SmallPrimes; from p_(a+1)^2 on (where p_(a+1)^2 itself is the first
// number besides 1 and the primes above p_a that survives) or beyond
// SmallPrimes it must sum its leaves. Both sides of that boundary, for every a.
TEST(Phi, ShortcutBoundaryForEveryA) {
  uint64_t firstPrimeBeyond = SmallPrimesLimit + 1;  // the first prime SmallPrimes lacks
  while (!test::OracleIsPrime(firstPrimeBeyond))
    ++firstPrimeBeyond;
  for (uint32_t a = 8; a <= 257; ++a) {
    const uint64_t q = SmallPrimes[a];
    std::vector<uint64_t> xs = {SmallPrimesLimit, SmallPrimesLimit + 1, firstPrimeBeyond - 1,
                                firstPrimeBeyond};
    for (const uint64_t x : {q * q - 2, q * q - 1, q * q, q * q + 1, q * q + q - 1, q * q + q})
      if (x <= 4294967295u) xs.push_back(x);
    for (const uint64_t x : xs)
      ASSERT_EQ(Phi(static_cast<uint32_t>(x), a),
                static_cast<uint64_t>(primecount::phi(static_cast<int64_t>(x), a)))
          << "x = " << x << ", a = " << a << ", p_(a+1)^2 = " << q * q;
  }
}

TEST(Phi, RandomArgumentsMatchPrimecount) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("Phi.RandomArgumentsMatchPrimecount");
  for (int i = 0; i < 200; ++i) {
    const uint32_t x = test::Uniform(rng, 1, i % 2 ? 100000000 : 4294967295u);
    const uint32_t a = test::Uniform(rng, 7, 257);
    ASSERT_EQ(Phi(x, a), static_cast<uint64_t>(primecount::phi(x, a))) << x << ", " << a;
  }
}

}  // namespace
}  // namespace taravel
