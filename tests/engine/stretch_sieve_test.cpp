// Tests of the stretch sieve: CollectStretch and CountStretch over known and
// random stretches against primesieve.
#include <gtest/gtest.h>

#include <primesieve.hpp>
#include <vector>

#include "engine/stretch_sieve.h"
#include "engine/wheel_sieve.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

constexpr uint32_t Guard = 0xDEADBEEF;

// Checks CollectStretch and CountStretch over (start, end] against
// primesieve, and that nothing is stored past the last prime.
void ExpectStretchMatches(uint32_t start, uint32_t end) {
  SCOPED_TRACE(::testing::Message() << "(" << start << ", " << end << "]");
  std::vector<uint32_t> expected;
  if (start < end) primesieve::generate_primes(uint64_t{start} + 1, end, &expected);
  std::vector<uint32_t> primes(expected.size() + 1, Guard);
  const uint32_t* stop = CollectStretch(primes.data(), start, end);
  ASSERT_EQ(stop - primes.data(), static_cast<ptrdiff_t>(expected.size()));
  EXPECT_EQ(primes.back(), Guard) << "stored past the last prime";
  primes.pop_back();
  ASSERT_EQ(primes, expected);
  EXPECT_EQ(CountStretch(start, end), expected.size());
}

TEST(StretchSieve, KnownStretches) {
  constexpr uint32_t S = StretchSegmentNumbers;
  const std::pair<uint32_t, uint32_t> cases[] = {
      {30, 30},                                       // empty
      {30, 60},                                       // one turn, below 7 * 7
      {30, 50 * S},                                   // every sieving prime joins on the way
      {2643900, 2643900 + S},                         // exactly one segment
      {2643900, 2643900 + S + 1},                     // one number into the second
      {1000000020, 1000000020 + 7 * S - 30},          // ends one turn short of a segment
      {4294967280u, 4294967295u},                     // e * p wraps for the small primes
      {4294967295u / 30 * 30 - 20 * S, 4294967295u},  // many segments up to 2^32 - 1
      {4294875360u, 4294875390u},
  };
  for (auto [start, end] : cases)
    ExpectStretchMatches(start, end);
}

TEST(StretchSieve, RandomStretchesMatchPrimesieve) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("StretchSieve.RandomStretchesMatchPrimesieve");
  constexpr uint32_t S = StretchSegmentNumbers;
  for (int i = 0; i < 120; ++i) {
    // 1 to 50 segments of SieveSegment's width (up to about five of the
    // stretch's own), most with a partial last one; starts at every scale,
    // unaligned to any segment grid, and a third of them run up to 2^32 - 1
    // or just below it.
    const uint32_t segments = test::Uniform(rng, 1, 50);
    const uint32_t length =
        (segments - 1) * SegmentNumbers +
        (rng() % 4 == 0 ? SegmentNumbers : test::Uniform(rng, 1, SegmentNumbers));
    const int scale = static_cast<int>(rng() % 3);
    uint32_t start;
    if (scale == 0) {
      start = test::Uniform(rng, 1, 3000000) * 30;
    } else if (scale == 1) {
      start = test::Uniform(rng, 1, (4294967295u - length) / 30) * 30;
    } else {
      const uint32_t top = rng() % 2 ? 4294967295u : 4294967295u - test::Uniform(rng, 0, 2 * S);
      start = (top - length) / 30 * 30;
    }
    ExpectStretchMatches(start, start + length);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace taravel
