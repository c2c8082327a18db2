// Tests of the listing text: its size in advance and the rendered bytes,
// whole and in slices of any size, against a reference layout written from
// the rules and the primes of primesieve.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <primesieve.hpp>
#include <string>
#include <vector>

#include "engine/prime_list.h"
#include "engine/prime_slices.h"
#include "engine/range_query.h"
#include "tests/test_support.h"
#include "text/prime_list_text.h"

namespace taravel {
namespace {

struct Listing {
  uint32_t chars = 0, lines = 0;
  std::string text;    // with line breaks; empty when chars is 0
  std::string folded;  // rendered without line breaks
};

// One request as the Generate command runs it, rendered both ways, each into
// a buffer of exactly chars + 1 spaces.
Listing Render(uint32_t min, uint32_t max) {
  Listing listing;
  QueryRange(min, max);
  EstimateOutputSize(&listing.chars, &listing.lines);
  if (listing.chars == 0) return listing;
  CollectPrimes();
  for (bool noLineBreaks : {false, true}) {
    std::vector<char> buffer(listing.chars + 1, ' ');
    RenderPrimeList(buffer.data(), noLineBreaks);
    EXPECT_EQ(buffer.back(), '\0');
    (noLineBreaks ? listing.folded : listing.text) = buffer.data();
  }
  FreePrimeList();
  return listing;
}

uint32_t LineCount(const std::string& text) {
  return text.empty() ? 0 : 1 + static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(PrimeListText, KnownListings) {
  struct Case {
    uint32_t min, max, chars, lines;
    const char* text;  // with line breaks; null: compared with the reference only
  };
  const Case cases[] = {
      {1, 100, 70, 1, "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97"},
      {1, 200, 155, 4,
       "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97\n\n101 103 107 "
       "109 113 127 131 137 139 149 151 157 163 167 173 179 181 191 193 197\n199"},
      {5, 13, 9, 1, "5 7 11 13"},
      {97, 101, 7, 3, "97\n\n101"},
      {90, 1100, 656, 12, nullptr},
      {150, 400, 171, 3, nullptr},
      {101, 197, 79, 1, nullptr},
      {0, 2, 1, 1, "2"},
      {1, 2, 1, 1, "2"},
      {2, 3, 3, 1, "2 3"},
      {8, 10, 0, 0, ""},
      {24, 28, 0, 0, ""},
      {0, 0, 0, 0, ""},
      {0, 1, 0, 0, ""},
      {1, 1, 0, 0, ""},
      {4294967000u, 4294967295u, 109, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "]");
    const Listing listing = Render(c.min, c.max);
    EXPECT_EQ(listing.chars, c.chars);
    EXPECT_EQ(listing.lines, c.lines);
    std::vector<uint64_t> primes;
    primesieve::generate_primes(c.min, c.max, &primes);
    EXPECT_TRUE(test::SameText(listing.text, test::ReferenceListing(primes, true)));
    if (c.text) {
      EXPECT_EQ(listing.text, c.text);
    }
  }
  EXPECT_TRUE(Render(1, 200).folded.ends_with(
      "\n\n101 103 107 109 113 127 131 137 139 149 151 157 163 167 173 179 181 191 193 197 199"));
}

TEST(PrimeListText, WholeRangeSizeIsExact) {
  Listing listing;
  QueryRange(0, 4294967295u);
  EstimateOutputSize(&listing.chars, &listing.lines);
  EXPECT_EQ(listing.chars, 2178719354u);
  EXPECT_EQ(listing.lines, 28043781u);
}

// A range that ends at 10^k holds primes of k digits at most: its last
// class is k, though 10^k has k + 1 digits. Ranges of one digit class ending
// at, just below and just above 10^k, against the rendered listing and the
// reference layout of the oracle's primes.
TEST(PrimeListText, SizeOfRangesEndingAtAPowerOfTen) {
  uint32_t power = 1;
  for (uint32_t k = 1; k <= 9; ++k) {
    const uint32_t below = power;  // 10^(k-1)
    power *= 10;
    const uint32_t mins[] = {below, below + 1, power - 1000 + 1, power - 30, power - 3};
    for (const uint32_t max : {power - 1, power, power + 1}) {
      for (const uint32_t min : mins) {
        if (min >= max || max - min > 1000000) continue;  // wrapped or long
        SCOPED_TRACE(::testing::Message() << "[" << min << ", " << max << "]");
        std::vector<uint64_t> primes;
        primesieve::generate_primes(min, max, &primes);
        const Listing listing = Render(min, max);
        const std::string expected = test::ReferenceListing(primes, true);
        ASSERT_EQ(listing.chars, expected.size());
        ASSERT_EQ(listing.lines, LineCount(expected));
        ASSERT_TRUE(test::SameText(listing.text, expected));
      }
    }
  }
}

TEST(PrimeListText, SingleNumberCopiesTheFactorText) {
  const Listing listing = Render(97, 97);
  EXPECT_EQ(listing.chars, 63u);
  EXPECT_EQ(listing.lines, 0u);
  EXPECT_EQ(listing.text, "\"97\" is a prime number.");
}

TEST(PrimeListText, RandomRangesMatchTheReferenceLayout) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("PrimeListText.RandomRangesMatchTheReferenceLayout");
  const uint32_t anchors[] = {0,          10,          100,        1000,     10000,
                              100000,     1000000,     2643900,    10000000, 100000000,
                              1000000000, 4294875367u, 4294967295u};
  for (int i = 0; i < 3000; ++i) {
    const uint32_t anchor = anchors[rng() % std::size(anchors)];
    const uint32_t reach = i % 10 == 0 ? 300000 : i % 2 ? 300 : 30000;
    uint32_t min = anchor - std::min(anchor, test::Uniform(rng, 0, reach));
    if (i % 7 == 0) min = static_cast<uint32_t>(rng());
    const uint32_t max = min + std::min(test::Uniform(rng, 0, 2 * reach), 4294967295u - min);
    if (min == max) continue;
    SCOPED_TRACE(::testing::Message() << "[" << min << ", " << max << "]");
    std::vector<uint64_t> primes;
    primesieve::generate_primes(min, max, &primes);
    const Listing listing = Render(min, max);
    const std::string expected = test::ReferenceListing(primes, true);
    ASSERT_TRUE(test::SameText(listing.text, expected));
    ASSERT_EQ(listing.chars, expected.size());
    ASSERT_EQ(listing.lines, LineCount(expected));
    ASSERT_TRUE(test::SameText(listing.folded, test::ReferenceListing(primes, false)));
    std::string unfolded = listing.text;
    ASSERT_TRUE(test::SameText(NewlinesToSpaces(unfolded.data()), listing.folded));
  }
}

// The listing as the file-only path makes it: the runs of PrimeSlices, each
// rendered into one reused buffer of spaces and appended. Also checks that
// every run fits the buffer the runs are promised to fit, and that the runs
// together are exactly the primes of the range.
std::string StreamedListing(uint32_t min, uint32_t max, uint32_t sliceNumbers,
                            const std::vector<uint64_t>& primes) {
  uint32_t chars, lines;
  QueryRange(min, max);
  EstimateOutputSize(&chars, &lines);
  PrimeSlices slices(sliceNumbers);
  EXPECT_TRUE(slices.Allocate());
  std::vector<char> buffer(size_t{slices.MaxPrimes()} * 11 + 16, ' ');
  ListingRenderer renderer(false);
  std::string text;
  size_t handedOut = 0;
  for (PrimeListView run = slices.Next(); run.begin != run.end; run = slices.Next()) {
    EXPECT_LE(static_cast<size_t>(run.end - run.begin), slices.MaxPrimes());
    for (const uint32_t* p = run.begin; p != run.end; ++p, ++handedOut) {
      if (handedOut >= primes.size() || *p != primes[handedOut]) {
        ADD_FAILURE() << "prime " << handedOut << " is " << *p;
        return text;
      }
    }
    char* end = renderer.Render(run.begin, run.end, buffer.data());
    EXPECT_LE(end, buffer.data() + buffer.size());
    text.append(buffer.data(), end);
    std::fill(buffer.data(), end, ' ');
  }
  EXPECT_EQ(handedOut, primes.size());
  EXPECT_EQ(text.size(), chars);
  return text;
}

// Slices of a few numbers put thousands of run boundaries inside lines,
// inside groups, at group ends and at the edges of the tables.
TEST(PrimeListText, ListingInSlicesIsTheWholeListing) {
  struct Case {
    uint32_t min, max;
  };
  const Case cases[] = {
      {0, 200},
      {1, 30000},
      {7, 1100},
      {95, 1000003},
      {9973, 10007},
      {99990, 1000000},
      {2643000, 2660000},
      {2643900, 2643991},
      {2643901, 2700000},
      {999999000, 1000001000},
      {4294800000u, 4294967295u},
      {4294875367u, 4294875371u},
      {4294875368u, 4294967295u},
      {4294967291u, 4294967295u},
      {1000000000, 1000000100},
      {24, 28},
      {4294967292u, 4294967295u},
  };
  for (const uint32_t slice : {30u, 90u, 990u, 30030u, PrimeSlices::DefaultSliceNumbers}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "[" << c.min << ", " << c.max << "], slices of " << slice);
      std::vector<uint64_t> primes;
      primesieve::generate_primes(c.min, c.max, &primes);
      ASSERT_TRUE(test::SameText(StreamedListing(c.min, c.max, slice, primes),
                                 test::ReferenceListing(primes, true)));
    }
  }
}

TEST(PrimeListText, RandomRangesInRandomSlices) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("PrimeListText.RandomRangesInRandomSlices");
  for (int i = 0; i < 100; ++i) {
    const uint32_t min = i % 3 == 0 ? test::Uniform(rng, 0, 3000000) : static_cast<uint32_t>(rng());
    const uint32_t max = min + std::min(test::Uniform(rng, 1, 400000), 4294967295u - min);
    const uint32_t slice = 30 * test::Uniform(rng, 1, i % 2 ? 10 : 40000);
    SCOPED_TRACE(::testing::Message() << "[" << min << ", " << max << "], slices of " << slice);
    std::vector<uint64_t> primes;
    primesieve::generate_primes(min, max, &primes);
    ASSERT_TRUE(test::SameText(StreamedListing(min, max, slice, primes),
                               test::ReferenceListing(primes, true)));
  }
}

}  // namespace
}  // namespace taravel
