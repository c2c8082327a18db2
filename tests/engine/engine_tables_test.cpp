// Tests of the start-up tables (SmallPrimes, TopPrimes, PhiTable,
// CoprimeTurns, Primorials, DigitQuads, the pi tables) against primesieve and
// direct counts, and of Isqrt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <primesieve.hpp>
#include <vector>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/wheel.h"
#include "engine/wheel_sieve.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

// The tests expect both values to be 1 by the time any test runs.
TEST(EngineTables, StartUpCompletesEveryTable) {
  EXPECT_EQ(SieveReady, 1u);
  EXPECT_EQ(TablesComplete, 1u);
}

TEST(EngineTables, SmallPrimesHoldsEveryPrimeBelow2643900) {
  std::vector<uint32_t> expected;
  // generate_primes fills the vector with every prime up to the limit. The size check has to come
  // first, because std::equal reads that many entries of SmallPrimes.
  primesieve::generate_primes(SmallPrimesLimit, &expected);
  ASSERT_EQ(expected.size(), SmallPrimesCount);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), SmallPrimes));
  // Indices 6541 and 6544 sit around 2^16 (65521 is the largest prime below it). Index 192835 is
  // the last entry.
  const std::pair<uint32_t, uint32_t> known[] = {{0, 2},        {3, 7},        {61, 293},
                                                 {6541, 65521}, {6544, 65543}, {192835, 2643899}};
  for (auto [index, prime] : known)
    EXPECT_EQ(SmallPrimes[index], prime) << "entry " << index;
}

TEST(EngineTables, TopPrimesAreTheLargest4096Primes) {
  std::vector<uint32_t> expected;
  // TopPrimesBound + 1ull is computed in 64 bits, so the sum cannot wrap around.
  primesieve::generate_primes(TopPrimesBound + 1ull, 4294967295ull, &expected);
  ASSERT_EQ(expected.size(), TopPrimesCount);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), TopPrimes));
  EXPECT_EQ(TopPrimes[0], 4294875371u);
  EXPECT_EQ(TopPrimes[4095], 4294967291u);
}

// 510510 = 2·3·5·7·11·13·17. PhiTable[x] counts the numbers 1..x that are coprime to 510510, so
// the last entry is its totient 1·2·4·6·10·12·16 = 92160. Half of that, 46080, is reached at
// 255255.
TEST(EngineTables, PhiTableCountsNumbersPrimeTo510510) {
  // Independent count: running total of the numbers with no factor <= 17.
  uint32_t running = 0;
  for (uint32_t x = 0; x < PhiTableSize; ++x) {
    if (x != 0 && x % 2 && x % 3 && x % 5 && x % 7 && x % 11 && x % 13 && x % 17) ++running;
    ASSERT_EQ(PhiTable[x], running) << "x = " << x;
  }
  EXPECT_EQ(PhiTable[100], 19u);
  EXPECT_EQ(PhiTable[1000], 179u);
  EXPECT_EQ(PhiTable[255255], 46080u);
  EXPECT_EQ(PhiTable[510509], 92160u);
}

// Bit j of entry t stands for 30t + WheelResidues[j]. Only the factors 7, 11, 13 and 17 are tested
// here.
TEST(EngineTables, CoprimeTurnsMarkTheWheelNumbersPrimeTo510510) {
  for (uint32_t t = 0; t < CoprimeTurnsCount; ++t) {
    for (uint32_t j = 0; j < 8; ++j) {
      const uint32_t n = 30 * t + WheelResidues[j];
      const bool coprime = n % 7 && n % 11 && n % 13 && n % 17;
      ASSERT_EQ((CoprimeTurns[t] >> j & 1) != 0, coprime) << "n = " << n;
    }
  }
}

TEST(EngineTables, PrimorialsAndTotients) {
  const uint32_t primorials[] = {2, 6, 30, 210, 2310, 30030, 510510};
  // Each totient is the product of (p - 1) over the primes in the primorial, for example 30 gives
  // 1·2·4 = 8.
  const uint32_t totients[] = {1, 2, 8, 48, 480, 5760, 92160};
  // memcmp compares the seven entries byte by byte, so the tables must have exactly these values
  // and order.
  EXPECT_EQ(0, std::memcmp(Primorials, primorials, sizeof primorials));
  EXPECT_EQ(0, std::memcmp(PrimorialTotients, totients, sizeof totients));
}

TEST(EngineTables, DigitQuadsHoldFourDigitsWithLeadingZeros) {
  char expected[12];
  for (unsigned k = 0; k < 10000; ++k) {
    // %04u pads with zeros, so 7 becomes "0007". Only the first four bytes are compared, not the
    // terminator.
    std::snprintf(expected, sizeof expected, "%04u", k % 10000);
    ASSERT_EQ(0, std::memcmp(DigitQuads[k], expected, 4)) << k;
  }
}

TEST(EngineTables, ConstantPiTablesMatchTheOracle) {
  for (uint32_t k = 0; k < 32; ++k)
    EXPECT_EQ(PiPow2[k], test::OraclePi(1ull << k)) << "2^" << k;
  for (uint32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(Pow10[k], static_cast<uint32_t>(std::pow(10.0, k)));
    EXPECT_EQ(PiPow10[k], test::OraclePi(Pow10[k])) << "10^" << k;
  }
  // 10^10 does not fit in 32 bits, so the last entry holds the count up to 4294967295 instead.
  EXPECT_EQ(PiPow10[10], test::OraclePi(4294967295ull));
}

TEST(Isqrt, KnownValues) {
  // Isqrt rounds down. 4294836225 is 65535², so one less gives 65534, and 4294967295 stays at
  // 65535 because 65536² is 2^32.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 0},
                                                 {1, 1},
                                                 {3, 1},
                                                 {4, 2},
                                                 {8, 2},
                                                 {9, 3},
                                                 {300, 17},
                                                 {90000, 300},
                                                 {2643900, 1626},
                                                 {4294836224u, 65534},
                                                 {4294836225u, 65535},
                                                 {4294967295u, 65535}};
  for (auto [x, root] : cases)
    EXPECT_EQ(Isqrt(x), root) << x;
}

TEST(Isqrt, ExactAtEverySquareBoundary) {
  for (uint64_t r = 1; r <= 65535; ++r) {
    // r is 64-bit so the product cannot overflow, and up to 65535² it fits in 32 bits.
    const auto square = static_cast<uint32_t>(r * r);
    ASSERT_EQ(Isqrt(square), r);
    ASSERT_EQ(Isqrt(square - 1), r - 1);
    if (r < 65535) {
      // This pins the top of each interval. For r = 65535 that value is 4294967295, which is
      // already among the known values.
      ASSERT_EQ(Isqrt(static_cast<uint32_t>((r + 1) * (r + 1) - 1)), r);
    }
  }
}

TEST(Isqrt, RandomNumbers) {
  TARAVEL_TRACE_SEED();
  // The random stream is named after the test, so it does not shift when other tests draw.
  auto rng = test::SeededRandom("Isqrt.RandomNumbers");
  for (int i = 0; i < 100000; ++i) {
    const uint32_t x = static_cast<uint32_t>(rng());
    // r is kept in 64 bits so that (r + 1)² = 2^32 for r = 65535 does not wrap to zero.
    const uint64_t r = Isqrt(x);
    ASSERT_TRUE(r * r <= x && x < (r + 1) * (r + 1)) << x;
  }
}

}  // namespace
}  // namespace taravel
