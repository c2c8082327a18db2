// Tests of the wheel of 30 and the wheel sieve: UpperBound, the step
// records, positions and counts, and SieveSegment on known and random
// segments against primesieve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <primesieve.hpp>
#include <vector>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/upper_bound.h"
#include "engine/wheel.h"
#include "engine/wheel_sieve.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

// Runs one segment with QueryState.lo set to lo, restoring it afterwards.
struct Segment {
  // The segment is (start, end]. lo goes into QueryState.lo, and Expected keeps only primes above
  // both start and lo, which is what SieveSegment is checked to report.
  uint32_t start, end, lo;

  // A null cursor makes SieveSegment count without storing. The earlier QueryState.lo is put back
  // so later tests see it unchanged.
  uint32_t Count() const {
    const uint32_t saved = QueryState.lo;
    QueryState.lo = lo;
    const uint32_t n = SieveSegment(nullptr, start, end, Isqrt(start), Isqrt(end));
    QueryState.lo = saved;
    return n;
  }

  std::vector<uint32_t> Collect() const {
    const uint32_t saved = QueryState.lo;
    QueryState.lo = lo;
    // One slot more than SegmentBytes is filled with the guard. If the guard still sits at index n
    // after n primes, nothing was written past them.
    std::vector<uint32_t> primes(SegmentBytes + 1, 0xDEADBEEF);
    uint32_t* cursor = primes.data();
    const uint32_t n = SieveSegment(&cursor, start, end, Isqrt(start), Isqrt(end));
    QueryState.lo = saved;
    EXPECT_EQ(primes[n], 0xDEADBEEF) << "wrote past the cursor";
    // SieveSegment advances the cursor past each prime it stores. The vector is cut there, and the
    // returned count must match that length.
    primes.resize(static_cast<size_t>(cursor - primes.data()));
    EXPECT_EQ(n, primes.size());
    return primes;
  }

  std::vector<uint32_t> Expected() const {
    std::vector<uint32_t> primes;
    // Computed in 64 bits so that a start or lo of 4294967295 gives 4294967296 instead of wrapping
    // to 0. That is above any end, so no primes are expected.
    const uint64_t from = std::max(start, lo) + 1ull;
    if (from <= end) primesieve::generate_primes(from, end, &primes);
    return primes;
  }
};

TEST(UpperBound, EdgesOfTheRun) {
  const uint32_t run[] = {3, 5, 5, 9};
  // UpperBound returns the first element greater than the value, or the end. Searching for 5 skips
  // both fives and lands on run + 3.
  EXPECT_EQ(UpperBound(run, run, 7), run);          // empty run
  EXPECT_EQ(UpperBound(run, run + 4, 1), run);      // below every element
  EXPECT_EQ(UpperBound(run, run + 4, 9), run + 4);  // at the last element
  EXPECT_EQ(UpperBound(run, run + 4, 99), run + 4);
  EXPECT_EQ(UpperBound(run, run + 4, 5), run + 3);  // after the equal elements
  EXPECT_EQ(UpperBound(run, run + 4, 3), run + 1);
}

TEST(WheelSteps, RecordsOfKnownPrimes) {
  struct Case {
    uint32_t prime;
    WheelStepRecord record;
  };
  const Case cases[] = {
      {7, {{12, 7, 4, 7, 4, 7, 12, 3}, 1}},
      {31, {{49, 33, 17, 33, 17, 33, 49, 17}, 0}},
      {65521, {{104833, 69889, 34945, 69889, 34945, 69889, 104833, 34945}, 0}},
  };
  for (const Case& c : cases) {
    // Subtracting 4 from the number of table primes not above p gives the record index k. The
    // assertion confirms that SmallPrimes[3 + k] is p itself.
    const uint32_t k = CountNotAbove(SmallPrimes, SmallPrimes + SmallPrimesCount, c.prime) - 4;
    ASSERT_EQ(SmallPrimes[3 + k], c.prime);
    for (int j = 0; j < 8; ++j)
      EXPECT_EQ(WheelSteps[k].step[j], c.record.step[j]) << c.prime;
    EXPECT_EQ(WheelSteps[k].startSlot, c.record.startSlot) << c.prime;
  }
}

TEST(WheelSteps, EveryRecordCyclesThroughThirtyTimesItsPrime) {
  for (uint32_t k = 0; k < WheelStepsCount; ++k) {
    const uint32_t p = SmallPrimes[3 + k];
    uint32_t sum = 0;
    for (uint32_t s : WheelSteps[k].step)
      sum += s;
    // The eight steps of a record add up to 8 * p. For 7 that is 12+7+4+7+4+7+12+3 = 56.
    ASSERT_EQ(sum, 8 * p) << p;
    ASSERT_EQ(WheelSteps[k].startSlot, WheelSlot[p % 30]) << p;
  }
  // The last record belongs to 65543.
  EXPECT_EQ(SmallPrimes[3 + WheelStepsCount - 1], 65543u);
}

TEST(WheelSteps, NoRecordIsAddedAfterStartUp) {
  WheelStepRecord* records = WheelSteps;
  const uint32_t* next = SmallPrimes + 3;
  const WheelStepRecord before = WheelSteps[0];
  // Called again with the cursors where building starts, BuildWheelSteps must move neither cursor
  // and must leave the first record byte for byte as it was.
  BuildWheelSteps(records, WheelStepsLimit, next, SmallPrimes + SmallPrimesCount);
  EXPECT_EQ(records, WheelSteps);
  EXPECT_EQ(next, SmallPrimes + 3);
  EXPECT_EQ(0, std::memcmp(&before, WheelSteps, sizeof before));
}

TEST(WheelPositions, PositionAndCount) {
  // WheelCount(n) counts the numbers in [1, n] coprime to 30. For 13 these are 1, 7, 11 and 13,
  // giving 4, and 90000 gives 3000 * 8. WheelPosition is the zero-based index among them, so 31
  // follows the eight numbers of the first thirty.
  EXPECT_EQ(WheelPosition(1), 0u);
  EXPECT_EQ(WheelPosition(7), 1u);
  EXPECT_EQ(WheelPosition(31), 8u);
  const std::pair<uint32_t, uint32_t> counts[] = {{0, 0},  {1, 1},  {6, 1},  {7, 2},        {13, 4},
                                                  {29, 8}, {30, 8}, {31, 9}, {90000, 24000}};
  for (auto [n, wc] : counts)
    EXPECT_EQ(WheelCount(n), wc) << n;
}

TEST(SieveSegment, KnownSegments) {
  struct Case {
    Segment segment;
    std::vector<uint32_t> primes;  // empty: compare the count only
    uint32_t count;
  };
  const Case cases[] = {
      {{300, 90000, 0}, {}, 8651},
      {{2643900, 2733900, 0}, {}, 6090},
      {{2643900, 2644020, 0},
       {2643913, 2643917, 2643943, 2643947, 2643961, 2643989, 2644003, 2644007},
       8},
      {{2643900, 2643930, 2643912}, {2643913, 2643917}, 2},
      {{2643900, 2643930, 2643913}, {2643917}, 1},
      {{999999990, 1000000020, 999999999}, {1000000007, 1000000009}, 2},
      {{4294967280u, 4294967295u, 4294967280u}, {4294967291u}, 1},
      {{4294875360u, 4294875390u, 4294875367u}, {4294875371u}, 1},
      {{2643900, 2643900, 0}, {}, 0},
  };
  // Cases with lo inside the segment drop primes at or below lo. For example, lo = 2643913 removes
  // 2643913 itself.
  for (const Case& c : cases) {
    const Segment& s = c.segment;
    SCOPED_TRACE(::testing::Message() << "(" << s.start << ", " << s.end << "] lo " << s.lo);
    EXPECT_EQ(s.Count(), c.count);
    const auto collected = s.Collect();
    EXPECT_EQ(collected, s.Expected());
    // Where listed, the explicit primes also check the oracle's side.
    if (!c.primes.empty()) {
      EXPECT_EQ(collected, c.primes);
    }
  }
}

TEST(SieveSegment, RandomSegmentsMatchPrimesieve) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("SieveSegment.RandomSegmentsMatchPrimesieve");
  for (int i = 0; i < 1500; ++i) {
    // Starts at every scale, from the smallest allowed start to the top.
    const int scale = static_cast<int>(rng() % 4);
    const uint32_t top = scale == 0 ? 3000000 : scale == 1 ? 100000000 : 4294967295u;
    uint32_t start = test::Uniform(rng, 300, top - 30) / 30 * 30;
    // The top scale starts within about 90000 of 2^32 - 1, so segments touch the largest numbers.
    if (scale == 3) start = test::Uniform(rng, 4294877295u / 30, 4294967295u / 30) * 30;
    // Capping the width keeps start + width from wrapping past 2^32 - 1.
    const uint32_t widest = std::min<uint32_t>(SegmentNumbers, 4294967295u - start);
    const uint32_t end = start + (rng() % 3 == 0 ? widest : test::Uniform(rng, 0, widest));
    // lo is either anywhere up to start or inside the first 30 numbers of the segment.
    const uint32_t lo =
        rng() % 2 ? test::Uniform(rng, 0, start) : start + test::Uniform(rng, 0, 29);
    const Segment s{start, end, lo};
    SCOPED_TRACE(::testing::Message() << "(" << start << ", " << end << "] lo " << lo);
    const auto expected = s.Expected();
    // ASSERT stops at the first mismatch, so the trace names the failing segment.
    ASSERT_EQ(s.Count(), expected.size());
    ASSERT_EQ(s.Collect(), expected);
  }
}

}  // namespace
}  // namespace taravel
