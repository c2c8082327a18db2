// Tests of the n-th prime: the ends of the range and the switches between
// the tables and the counting, then random n against primecount.
#include <gtest/gtest.h>

#include <primecount.hpp>

#include "engine/engine_tables.h"
#include "engine/nth_prime.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

uint32_t OracleNthPrime(uint32_t n) {
  return static_cast<uint32_t>(primecount::nth_prime(n));
}

TEST(NthPrime, EndsAndSwitchesMatchPrimecount) {
  const uint32_t cases[] = {1,         2,         3,         4,         5,         100,
                            192835,    192836,    192837,    192838,    1000000,   5761455,
                            5761456,   50847534,  50847535,  100000000, 105097565, 203276124,
                            203276125, 203276126, 203280220, 203280221};
  for (uint32_t n : cases)
    EXPECT_EQ(NthPrime(n), OracleNthPrime(n)) << "n = " << n;
  EXPECT_EQ(NthPrime(100000000), 2038074743u);
  EXPECT_EQ(NthPrime(LargestNthPrimeIndex), 4294967291u);
}

TEST(NthPrime, RandomIndicesMatchPrimecount) {
  TARAVEL_TRACE_SEED();
  std::mt19937_64 rng = test::SeededRandom("NthPrime.RandomIndicesMatchPrimecount");
  for (int i = 0; i < 150; ++i) {
    const uint32_t n = i % 3 == 0 ? test::Uniform(rng, 1, 1u << test::Uniform(rng, 1, 27))
                                  : test::Uniform(rng, 1, LargestNthPrimeIndex);
    ASSERT_EQ(NthPrime(n), OracleNthPrime(n)) << "n = " << n;
  }
}

// The estimate stays below the n-th prime, which the counting relies on.
TEST(NthPrime, EstimateLiesBelowThePrime) {
  TARAVEL_TRACE_SEED();
  std::mt19937_64 rng = test::SeededRandom("NthPrime.EstimateLiesBelowThePrime");
  for (int i = 0; i < 200; ++i) {
    const uint32_t n = test::Uniform(rng, SmallPrimesCount + 1, PiTopPrimesBound);
    ASSERT_LT(NthPrimeEstimate(n), OracleNthPrime(n)) << "n = " << n;
  }
}

}  // namespace
}  // namespace taravel
