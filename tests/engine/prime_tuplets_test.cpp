// Tests of the reentrant packed sieve and the prime k-tuplets: the sieve's
// primes against primesieve on ranges of every size (and small segments, so
// that carried multiples cross many segments), the tuplet counts of every K
// against primesieve's count functions on random ranges and at the edges,
// the tuplets listed against primesieve's primes, and sieves on several
// threads at once.
#include <gtest/gtest.h>

#include <primesieve.hpp>
#include <thread>
#include <vector>

#include "engine/packed_sieve.h"
#include "engine/packed_wheel.h"
#include "engine/prime_tuplets.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

using test::SeededRandom;
using test::Uniform;

// Maps K to primesieve's count function of that size; every K other than 2 to 5 falls to the
// sextuplet count, so K = 6 lands there.
uint64_t OracleTuplets(uint32_t k, uint32_t min, uint32_t max) {
  switch (k) {
    case 2:
      return primesieve::count_twins(min, max);
    case 3:
      return primesieve::count_triplets(min, max);
    case 4:
      return primesieve::count_quadruplets(min, max);
    case 5:
      return primesieve::count_quintuplets(min, max);
    default:
      return primesieve::count_sextuplets(min, max);
  }
}

// The primes >= 7 of [min, max] as the packed sieve sets them.
std::vector<uint32_t> SievedPrimes(uint32_t min, uint32_t max, uint32_t segmentBytes,
                                   bool presieve) {
  std::vector<uint32_t> primes;
  PackedSieve sieve(min, max, segmentBytes, PackedReadAll, 65535, presieve);
  // Each Next() fills one segment. Bit j of byte i stands for the number PackedNumber gives for
  // the absolute byte FirstByte() + i. Bits are read low to high and bytes in order, and the
  // result is compared element by element with an ascending list, so that order is relied on.
  while (sieve.Next())
    for (uint32_t i = 0; i < sieve.ByteCount(); ++i)
      for (uint32_t j = 0; j < 8; ++j)
        if (sieve.Bytes()[i] >> j & 1)
          primes.push_back(static_cast<uint32_t>(PackedNumber(sieve.FirstByte() + i, j)));
  return primes;
}

std::vector<uint32_t> OraclePrimesFrom7(uint32_t min, uint32_t max) {
  std::vector<uint32_t> primes;
  // Clamped to 7 because the sieve sets no primes below 7. For a range such as [0, 6] the request
  // becomes [7, 6], and the sieve must then report nothing either.
  primesieve::generate_primes(std::max(min, 7u), max, &primes);
  return primes;
}

void ExpectSameSieve(uint32_t min, uint32_t max, uint32_t segmentBytes, bool presieve = true) {
  const std::vector<uint32_t> got = SievedPrimes(min, max, segmentBytes, presieve);
  const std::vector<uint32_t> want = OraclePrimesFrom7(min, max);
  // Sizes are checked first: std::mismatch with three iterators reads want only as far as got's
  // length, which stays in bounds once the sizes are equal.
  ASSERT_EQ(got.size(), want.size()) << "[" << min << ", " << max << "] segment " << segmentBytes;
  const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
  // diff.first is dereferenced in the message only when it is not got.end(), that is, when a
  // difference exists.
  ASSERT_TRUE(diff.first == got.end()) << "[" << min << ", " << max << "] first difference "
                                       << *diff.first << " vs " << *diff.second;
}

TEST(PackedSieve, PrimesMatchPrimesieve) {
  TARAVEL_TRACE_SEED();
  // Covers the empty start, a range with only primes below 7, the single number 7, a middle point
  // and the very top of the 32-bit range.
  const std::pair<uint32_t, uint32_t> edges[] = {{0, 0},
                                                 {0, 6},
                                                 {7, 7},
                                                 {0, 200},
                                                 {160, 180},
                                                 {0, 100000},
                                                 {28000, 30000},
                                                 {4294967000u, 4294967295u},
                                                 {4294000000u, 4294967295u},
                                                 {2147483600u, 2147483700u}};
  for (auto [min, max] : edges) {
    // The same range at three segment sizes. With 7 bytes, carried multiples must cross many
    // segments; the 4096-byte run is sieved without presieving.
    ExpectSameSieve(min, max, PackedSegmentBytes);
    ExpectSameSieve(min, max, 7);
    ExpectSameSieve(min, max, 4096, false);
  }
  std::mt19937_64 rng = SeededRandom("PackedSieve.PrimesMatchPrimesieve");
  for (int i = 0; i < 60; ++i) {
    // The exponent is drawn first, so widths spread from 0 up to 2^22 = 4,194,304 on a log scale.
    // min is bounded so that min + width cannot pass 2^32 - 1.
    const uint32_t width = Uniform(rng, 0, 1u << Uniform(rng, 0, 22));
    const uint32_t min = Uniform(rng, 0, 0xffffffffu - width);
    // Every third range uses a small random segment, and every fourth turns presieving off.
    const uint32_t segment = i % 3 == 0 ? Uniform(rng, 1, 5000) : PackedSegmentBytes;
    ExpectSameSieve(min, min + width, segment, i % 4 != 0);
  }
}

TEST(PrimeTuplets, KnownCounts) {
  struct Case {
    uint32_t k, min, max;
    uint64_t count;
  };
  // A tuplet counts only when all its members lie in [min, max]. The sextuplet 7, 11, 13, 17, 19,
  // 23 gives 1 for [7, 23] but 0 for [7, 22] and [8, 23].
  const Case cases[] = {
      {2, 3, 5, 1},
      {2, 3, 4, 0},
      {2, 0, 7, 2},
      {2, 4, 7, 1},
      {2, 0, 2, 0},
      {3, 7, 23, 4},
      {6, 7, 23, 1},
      {6, 7, 22, 0},
      {6, 8, 23, 0},
      {4, 5, 13, 1},
      {3, 3, 7, 0},
      {3, 5, 11, 1},
      {3, 5, 10, 0},
      {5, 5, 17, 1},
      {4, 5, 12, 0},
      {2, 5, 5, 0},
      {2, 0, 4294967295u, 12739574},
      {6, 0, 4294967295u, 879},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountTuplets(c.k, c.min, c.max), c.count)
        << "K = " << c.k << " [" << c.min << ", " << c.max << "]";
}

TEST(PrimeTuplets, CountsMatchPrimesieveOnRandomRanges) {
  TARAVEL_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("PrimeTuplets.CountsMatchPrimesieveOnRandomRanges");
  for (int i = 0; i < 300; ++i) {
    const uint32_t k = 2 + i % 5;
    // Widths up to 2^24 - 1, log-scaled like the sieve test; since min <= 0xffffffff - width, max
    // never wraps.
    const uint32_t width = Uniform(rng, 0, (1u << Uniform(rng, 0, 24)) - 1);
    // Some at the bottom, some ending at the top of the 32-bit range.
    const uint32_t min = i % 7 == 0    ? Uniform(rng, 0, 40)
                         : i % 11 == 0 ? 0xffffffffu - width
                                       : Uniform(rng, 0, 0xffffffffu - width);
    const uint32_t max = min + width;
    ASSERT_EQ(CountTuplets(k, min, max), OracleTuplets(k, min, max))
        << "K = " << k << " [" << min << ", " << max << "]";
  }
}

// Ranges whose ends cut a tuplet: one number less at either end loses it.
TEST(PrimeTuplets, RangesThatCutATuplet) {
  TARAVEL_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("PrimeTuplets.RangesThatCutATuplet");
  for (uint32_t k = 2; k <= 6; ++k) {
    for (int i = 0; i < 20; ++i) {
      // start is at most 4,000,000,000, so start + 50,000,000 stays below 2^32 - 1 =
      // 4,294,967,295.
      const uint32_t start = Uniform(rng, 0, 4000000000u);
      TupletSieve sieve(k, start, start + 50000000);
      std::vector<Tuplet> found;
      // Calls Next() until a batch holds a tuplet or the sieve is exhausted; only the first tuplet
      // found is used.
      while (found.empty() && sieve.Next(found)) {
      }
      if (found.empty()) continue;
      const Tuplet t = found[0];
      // The last member is first plus the largest offset of that tuplet's pattern.
      const uint32_t last = t.first + TupletOffsets(k, t.pattern)[k - 1];
      // Four ranges: the exact span, and the span with either end or both moved in by one, each
      // cutting the tuplet off.
      for (uint32_t min : {t.first, t.first + 1})
        for (uint32_t max : {last, last - 1})
          ASSERT_EQ(CountTuplets(k, min, max), OracleTuplets(k, min, max))
              << "K = " << k << " [" << min << ", " << max << "]";
    }
  }
}

// The listed tuplets: each member prime (by primesieve), in order, and as
// many as primesieve counts.
TEST(PrimeTuplets, ListedTupletsArePrimeAndComplete) {
  TARAVEL_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("PrimeTuplets.ListedTupletsArePrimeAndComplete");
  for (int i = 0; i < 40; ++i) {
    const uint32_t k = 2 + i % 5;
    const uint32_t width = Uniform(rng, 0, 3000000);
    // The first five ranges start in [0, 10], so the smallest tuplets are listed too.
    const uint32_t min = i < 5 ? Uniform(rng, 0, 10) : Uniform(rng, 0, 0xffffffffu - width);
    std::vector<uint32_t> primes;
    primesieve::generate_primes(min, min + width, &primes);
    // The primes come from [min, min + width] only, so a member outside the range also fails this
    // check.
    auto isPrime = [&primes](uint64_t n) {
      return std::binary_search(primes.begin(), primes.end(), n);
    };
    TupletSieve sieve(k, min, min + width, 1000);
    std::vector<Tuplet> found;
    uint64_t count = 0, previous = 0;
    while (sieve.Next(found))
      for (const Tuplet& t : found) {
        // First members must rise strictly; previous is compared only after the first tuplet.
        ASSERT_TRUE(count == 0 || t.first > previous);
        for (uint32_t m = 0; m < k; ++m)
          ASSERT_TRUE(isPrime(uint64_t{t.first} + TupletOffsets(k, t.pattern)[m]))
              << "K = " << k << " tuplet at " << t.first;
        previous = t.first;
        ++count;
      }
    ASSERT_EQ(count, OracleTuplets(k, min, min + width));
  }
}

TEST(PrimeTuplets, SievesOnSeveralThreadsAtOnce) {
  constexpr uint32_t kThreads = 4;
  const uint32_t base = 3000000000u, width = 20000000;
  std::vector<uint64_t> counts(kThreads);
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&counts, t, base, width] {
      counts[t] = CountTuplets(2, base + t * width, base + (t + 1) * width - 1);
    });
  for (std::thread& t : threads)
    t.join();
  for (uint32_t t = 0; t < kThreads; ++t)
    EXPECT_EQ(counts[t], OracleTuplets(2, base + t * width, base + (t + 1) * width - 1));
}

}  // namespace
}  // namespace taravel
