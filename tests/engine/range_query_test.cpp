// Tests of QueryRange: counts of known and random ranges of every scale
// against primecount and primesieve, and the primality of single numbers,
// hard composites included, and the strong probable-prime test.
#include <gtest/gtest.h>

#include <array>
#include <primesieve.hpp>
#include <vector>

#include "engine/engine_tables.h"
#include "engine/range_query.h"
#include "engine/strong_probable_prime.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

struct RangeCase {
  uint32_t min, max, count;
  int32_t piLo, piHi;
};

// Checks the count and, in the count case, that piLo and piHi are exact.
void ExpectRange(uint32_t min, uint32_t max, uint64_t count) {
  SCOPED_TRACE(::testing::Message() << "[" << min << ", " << max << "]");
  ASSERT_EQ(QueryRange(min, max), count);
  EXPECT_EQ(QueryState.hi, max);
  EXPECT_EQ(QueryState.lo, min == 0 ? 0 : min - 1);
  if (!IsSingleNumberRequest(QueryState)) {
    EXPECT_EQ(QueryState.piHi - QueryState.piLo, static_cast<int32_t>(count));
    EXPECT_EQ(static_cast<uint64_t>(QueryState.piLo), test::OraclePi(QueryState.lo));
  } else {
    EXPECT_EQ(QueryState.isPrime, count);
  }
}

TEST(QueryRange, KnownRanges) {
  const RangeCase cases[] = {
      {0, 2, 1, 0, 1},
      {2, 3, 2, 0, 2},
      {1, 1000000, 78498, 0, 78498},
      {1, 4294967295u, 203280221, 0, 203280221},
      {0, 4294967295u, 203280221, 0, 203280221},
      {4294875368u, 4294967295u, 4096, 203276125, 203280221},
      {2643901, 2823900, 12187, 192836, 205023},  // sieved: 180000 beyond the tables
      {2643901, 2823901, 12187, 192836, 205023},  // 180001: LehmerPi
      {1, 2700000, 196645, 0, 196645},
      {1000000000, 1000000100, 7, 50847534, 50847541},
      {3000000001u, 3000100000u, 4587, 144449537, 144454124},
      {4294700000u, 4294967295u, 11861, 203268360, 203280221},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "]");
    EXPECT_EQ(QueryRange(c.min, c.max), c.count);
    EXPECT_EQ(QueryState.piLo, c.piLo);
    EXPECT_EQ(QueryState.piHi, c.piHi);
  }
}

TEST(QueryRange, SingleNumbers) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0},           {1, 0},           {2, 1},           {3, 1},           {4, 0},
      {2643899, 1},     {2643901, 0},     {9080191, 0},     {15560651, 0},    {15560653, 1},
      {4294875367u, 1}, {4294875369u, 0}, {4294967291u, 1}, {4294967295u, 0},
  };
  for (auto [n, prime] : cases)
    ExpectRange(n, n, prime);
  // [0, 1] is a single-number request too.
  ExpectRange(0, 1, 0);
}

TEST(QueryRange, SingleNumberLeavesTheCountFieldsAlone) {
  QueryRange(10, 20);
  const QueryStateRecord before = QueryState;
  QueryRange(97, 97);
  EXPECT_EQ(QueryState.piLo, before.piLo);
  EXPECT_EQ(QueryState.piHi, before.piHi);
  EXPECT_EQ(QueryState.isPrime, 1u);
}

// Random ranges of every scale: tiny, around the table bounds and the pi
// shortcuts, around the longest sieved stretch, long, and at the top.
TEST(QueryRange, RandomRangesMatchTheOracles) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("QueryRange.RandomRangesMatchTheOracles");
  const uint32_t anchors[] = {0,          2643900,        10000000,   100000000,
                              1000000000, TopPrimesBound, 4294967295u};
  for (int i = 0; i < 3000; ++i) {
    uint32_t min, max;
    const uint32_t anchor = anchors[rng() % std::size(anchors)];
    switch (i % 6) {
      case 0:  // tiny, anywhere
        min = static_cast<uint32_t>(rng());
        max = min + std::min<uint32_t>(test::Uniform(rng, 0, 100), 4294967295u - min);
        break;
      case 1:  // near a boundary, short
        min = anchor - std::min(anchor, test::Uniform(rng, 0, 1000));
        max = min + std::min<uint32_t>(test::Uniform(rng, 0, 2000), 4294967295u - min);
        break;
      case 2:  // around the longest sieved stretch
        min = test::Uniform(rng, 0, 4294967295u - 180100);
        max = min + test::Uniform(rng, 179990, 180010);
        break;
      case 3:  // long
        min = static_cast<uint32_t>(rng());
        max = test::Uniform(rng, min, 4294967295u);
        break;
      case 4:  // across the top of the range
        min = test::Uniform(rng, 4294000000u, 4294967295u);
        max = test::Uniform(rng, std::max(min, 4294875000u), 4294967295u);
        break;
      default:  // up to a few segments, anywhere
        min = test::Uniform(rng, 0, 4294000000u);
        max = min + test::Uniform(rng, 0, 400000);
        break;
    }
    ExpectRange(min, max, test::OracleCount(min, max));
    if (HasFatalFailure()) return;
  }
}

TEST(QueryRange, RandomSingleNumbersMatchPrimesieve) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("QueryRange.RandomSingleNumbersMatchPrimesieve");
  for (int i = 0; i < 20000; ++i) {
    const uint32_t n =
        i % 2 ? static_cast<uint32_t>(rng()) | 1 : test::Uniform(rng, 2643900, 15560700);
    ASSERT_EQ(QueryRange(n, n), test::OracleIsPrime(n) ? 1u : 0u) << n;
  }
}

// Every number between the end of SmallPrimes and the switch to the bases
// 2, 7, 61, where the bases 31 and 73 decide, against a sieve.
TEST(QueryRange, EveryNumberDecidedByBases31And73) {
  const uint32_t from = SmallPrimesLimit + 1, to = 15560700;
  std::vector<uint32_t> primes;
  primesieve::generate_primes(from, to, &primes);
  auto next = primes.begin();
  for (uint32_t n = from; n <= to; n += 2) {
    const bool prime = next != primes.end() && *next == n;
    if (prime) ++next;
    ASSERT_EQ(QueryRange(n, n), prime ? 1u : 0u) << n;
  }
}

// Composites that fool weak tests: Carmichael numbers (Chernick's form
// (6k+1)(12k+1)(18k+1)), composite Mersenne numbers (strong pseudoprimes to
// base 2), known strong pseudoprimes (among them three that pass two of the
// bases 2, 7 and 61, so that every one of the three bases is needed) and
// products of two primes near 2^16.
TEST(QueryRange, HardCompositesAreNotPrime) {
  std::vector<uint32_t> composites = {561,      1105,     1729,    2047,      3277,
                                      4033,     4681,     8321,    25326001,  3215031751u,
                                      9080191,  15560651, 8388607, 536870911, 4294049777u,
                                      19328653, 20261251, 22187791};
  for (uint64_t k = 1; k < 400; ++k) {
    const uint64_t a = 6 * k + 1, b = 12 * k + 1, c = 18 * k + 1;
    if (a * b * c > 4294967295u) break;
    if (test::OracleIsPrime(a) && test::OracleIsPrime(b) && test::OracleIsPrime(c))
      composites.push_back(static_cast<uint32_t>(a * b * c));
  }
  std::vector<uint32_t> nearRoot;
  primesieve::generate_primes(65000, 66100, &nearRoot);
  for (uint32_t p : nearRoot)
    for (uint32_t q : nearRoot)
      if (p <= q && static_cast<uint64_t>(p) * q <= 4294967295u) composites.push_back(p * q);
  ASSERT_GT(composites.size(), 500u);
  for (uint32_t n : composites) {
    ASSERT_FALSE(test::OracleIsPrime(n)) << n;
    EXPECT_EQ(QueryRange(n, n), 0u) << n;
  }
}

// The composites that pass bases of the single-number test, by the interval
// whose bases they pass, each with the bases it passes and fails.
// In (2643900, 15560651), decided by the bases 31 and 73, the lists are
// complete: an exhaustive search of the odd numbers there, each composite
// confirmed by coreutils factor. A base dropped or changed therefore either
// lets one of them through or still decides the whole interval correctly.
// Beyond it, decided by 2, 7 and 61, the composites that pass two of the
// three (found among [15560651, 35560651] and the top 20,000,000 numbers
// below 4294875367, plus a known one), so that dropping any base fails.
// Then the nearest such composites on the far side of each bound.
TEST(QueryRange, StrongPseudoprimesToTheBasesOfEachInterval) {
  struct Pseudoprimes {
    const char* what;
    std::vector<uint32_t> passed, failed, numbers;
  };
  const Pseudoprimes tables[] = {
      {"bases 31 and 73: passes 31 only",
       {31},
       {73},
       {2652721,  2804491,  2872321,  2909197,  3065041,  3125281,  3136537,  3204241,  3316951,
        3337849,  3387781,  3465643,  3477007,  3542533,  3765361,  3828001,  3975931,  4101637,
        4154977,  4166021,  4270657,  4361869,  4441681,  4591123,  4637401,  4697221,  4708401,
        4839697,  4863127,  4975489,  5099291,  5146759,  5192053,  5208121,  5238001,  5310721,
        5633827,  5890171,  5906413,  5930983,  5949733,  6053863,  6154241,  6186403,  6192733,
        6231331,  6278533,  6368689,  6416401,  6594061,  6733693,  6955541,  7163083,  7214969,
        7383169,  7635211,  7992913,  8056951,  8137321,  8417251,  8672623,  8842111,  8850997,
        8926261,  8929243,  9031651,  9073513,  9174829,  9371251,  9516977,  9611947,  9754669,
        9801373,  9863461,  10323769, 10402237, 11182421, 11276849, 11559211, 11993293, 12048037,
        12169711, 12176191, 12318541, 12323701, 13438877, 13628779, 13694761, 14019193, 14446081,
        14575091, 14652991, 14913991, 15154231, 15247621}},
      {"bases 31 and 73: passes 73 only",
       {73},
       {31},
       {2831441,  2887571,  2944261,  2999221,  3116107,  3118921,  3136141,  3167539,  3338221,
        3363121,  3375041,  3610993,  3760051,  3815011,  3830971,  3850001,  3856711,  4074907,
        4113841,  4166839,  4321153,  4576513,  4610389,  4848449,  4931359,  4981153,  5006569,
        5049971,  5120743,  5155637,  5268511,  5297293,  5406031,  5419751,  5444489,  5587399,
        5770201,  5918965,  5979247,  6035009,  6056161,  6193639,  6213049,  6621763,  6643669,
        6671611,  6783793,  6952037,  7423817,  7624501,  7686401,  7725901,  7801273,  8086231,
        8093605,  8329231,  8417281,  8507731,  8595361,  8650951,  8669891,  8725753,  9040069,
        9172357,  9227417,  9322591,  9450241,  9585541,  9659413,  9808651,  9811891,  9835541,
        9885943,  10218797, 10297009, 10465753, 10615903, 10683553, 10849681, 10905331, 11047609,
        11391179, 11644333, 11789117, 11894821, 12261061, 12267271, 12322133, 12407011, 12413647,
        12762685, 12899891, 13647691, 13859761, 13909559, 13939253, 14324473, 14459761, 14480573,
        14600191, 14687681, 14892541, 15087931, 15329777}},
      {"bases 31 and 73: the one exception", {31, 73}, {}, {9080191}},
      {"bases 2, 7, 61: passes 2 and 7", {2, 7}, {61}, {19328653, 3215031751u}},
      {"bases 2, 7, 61: passes 2 and 61", {2, 61}, {7}, {20261251, 27509653}},
      {"bases 2, 7, 61: passes 7 and 61", {7, 61}, {2}, {22187791, 31470211}},
      {"below 2643900, the end of SmallPrimes", {73}, {31}, {2604331}},
      {"from 15560651 on, where 31 and 73 no longer decide", {31, 73}, {2}, {15560651}},
      {"below 4294875367, the start of TopPrimes", {7}, {2, 61}, {4294401301u}},
      {"below 4294875367, the start of TopPrimes", {61}, {2, 7}, {4293478021u}},
      {"from 4294875367 on", {2}, {7, 61}, {4294901761u}},
  };
  for (const Pseudoprimes& table : tables) {
    SCOPED_TRACE(table.what);
    for (const uint32_t n : table.numbers) {
      ASSERT_FALSE(test::OracleIsPrime(n)) << n;
      for (const uint32_t base : table.passed)
        EXPECT_EQ(IsStrongProbablePrime(n, &base, 1), 1u) << n << " to base " << base;
      for (const uint32_t base : table.failed)
        EXPECT_EQ(IsStrongProbablePrime(n, &base, 1), 0u) << n << " to base " << base;
      EXPECT_EQ(QueryRange(n, n), 0u) << n;
    }
  }
}

TEST(IsStrongProbablePrime, KnownPseudoprimes) {
  const uint32_t base2[] = {2}, base31And73[] = {31, 73}, bases2And7And61[] = {2, 7, 61};
  EXPECT_EQ(IsStrongProbablePrime(2047, base2, 1), 1u);  // 23 * 89 fools base 2
  EXPECT_EQ(IsStrongProbablePrime(9080191, base31And73, 2), 1u);
  EXPECT_EQ(IsStrongProbablePrime(15560651, base31And73, 2), 1u);
  EXPECT_EQ(IsStrongProbablePrime(15560651, bases2And7And61, 3), 0u);
  // Each passes two of the bases 2, 7, 61 and fails the third.
  const std::pair<uint32_t, std::array<uint32_t, 2>> twoOfThree[] = {
      {19328653, {2, 7}}, {20261251, {2, 61}}, {22187791, {7, 61}}};
  for (const auto& [n, passed] : twoOfThree) {
    EXPECT_EQ(IsStrongProbablePrime(n, passed.data(), 2), 1u) << n;
    EXPECT_EQ(IsStrongProbablePrime(n, bases2And7And61, 3), 0u) << n;
  }
  EXPECT_EQ(IsStrongProbablePrime(4294967291u, bases2And7And61, 3), 1u);
  EXPECT_EQ(IsStrongProbablePrime(4294967295u, base2, 0), 1u);  // no base: nothing fails
}

}  // namespace
}  // namespace taravel
