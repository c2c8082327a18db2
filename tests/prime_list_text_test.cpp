/*
 * Checks the prime-listing text against an independent reference built from primesieve's primes.
 * Render runs the engine in its fixed order: QueryRange, EstimateOutputSize, CollectPrimes,
 * RenderPrimeList, then FreePrimeList. It renders each range with and without line breaks. Known
 * cases pin exact sizes and texts, and random ranges near digit-count boundaries compare every
 * byte, the size and the line count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <primesieve.hpp>
#include <string>
#include <vector>

#include "engine/prime_list.h"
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
  // An empty range returns before CollectPrimes, so there is nothing to render or free.
  if (listing.chars == 0) return listing;
  CollectPrimes();
  for (bool noLineBreaks : {false, true}) {
    // The buffer holds chars bytes plus one, so the check below requires the terminator to land
    // exactly on the last byte. Copying buffer.data() into a string stops at the first NUL.
    std::vector<char> buffer(listing.chars + 1, ' ');
    RenderPrimeList(buffer.data(), noLineBreaks);
    EXPECT_EQ(buffer.back(), '\0');
    (noLineBreaks ? listing.folded : listing.text) = buffer.data();
  }
  FreePrimeList();
  return listing;
}

// The layout written from its rules: groups by digit count, a line feed after
// every n-th number of a group, an empty line between groups, and the one- and
// two-digit primes on one line.
std::string ReferenceListing(const std::vector<uint64_t>& primes, bool lineBreaks) {
  // Numbers per line, indexed by digit count. Index 0 is never used, and 11 entries cover
  // ten-digit primes.
  static constexpr int perLine[11] = {0, 25, 25, 20, 16, 13, 11, 10, 9, 8, 7};
  std::string text;
  int group = 0, onLine = 0;
  for (uint64_t p : primes) {
    char digits[16];
    const auto length = static_cast<int>(std::to_chars(digits, digits + 16, p).ptr - digits);
    if (!text.empty()) {
      if (length != group) {
        // A change of digit count restarts the line. Going from one to two digits (group 1) only
        // adds a space, so 2 through 97 share one line. Any other change inserts an empty line,
        // even when lineBreaks is false.
        text += group == 1 ? " " : "\n\n";
        onLine = 0;
      } else {
        // After perLine[group] numbers a line break is written, and onLine is reset so the next
        // number counts as 1. For 1..200 the 20 three-digit primes 101..197 fill a line, and 199
        // starts the next.
        text += lineBreaks && onLine == perLine[group] ? '\n' : ' ';
        if (onLine == perLine[group]) onLine = 0;
      }
    }
    group = length;
    text.append(digits, length);
    ++onLine;
  }
  return text;
}

uint32_t LineCount(const std::string& text) {
  // Counts lines as line feeds plus one, so "97\n\n101" has 3 lines, the empty line included.
  // Empty text has 0 lines.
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
    // Every assertion in the loop is labelled with its range.
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "]");
    const Listing listing = Render(c.min, c.max);
    EXPECT_EQ(listing.chars, c.chars);
    EXPECT_EQ(listing.lines, c.lines);
    std::vector<uint64_t> primes;
    primesieve::generate_primes(c.min, c.max, &primes);
    EXPECT_EQ(listing.text, ReferenceListing(primes, true));
    if (c.text) {
      EXPECT_EQ(listing.text, c.text);
    }
  }
  // Without line breaks, the empty line between digit groups is still kept. Only the breaks inside
  // a group become spaces.
  EXPECT_TRUE(Render(1, 200).folded.ends_with(
      "\n\n101 103 107 109 113 127 131 137 139 149 151 157 163 167 173 179 181 191 193 197 199"));
}

// Only the size estimate is taken for the whole 32-bit range, with no rendering.
TEST(PrimeListText, WholeRangeSizeIsExact) {
  Listing listing;
  QueryRange(0, 4294967295u);
  EstimateOutputSize(&listing.chars, &listing.lines);
  EXPECT_EQ(listing.chars, 2178719354u);
  EXPECT_EQ(listing.lines, 28043781u);
}

// A range of one number yields a sentence, not a listing. The reported size 63 is larger than that
// text, which the Listing keeps only up to its NUL.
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
    // The reach alternates: every tenth draw is 300000, odd draws are 300, and the rest are 30000.
    const uint32_t reach = i % 10 == 0 ? 300000 : i % 2 ? 300 : 30000;
    // Clamping keeps min from wrapping below 0 near small anchors. Every seventh min is a raw
    // 32-bit draw instead.
    uint32_t min = anchor - std::min(anchor, test::Uniform(rng, 0, reach));
    if (i % 7 == 0) min = static_cast<uint32_t>(rng());
    // Clamps max at 4294967295 so min plus the width cannot wrap.
    const uint32_t max = min + std::min(test::Uniform(rng, 0, 2 * reach), 4294967295u - min);
    if (min == max) continue;
    SCOPED_TRACE(::testing::Message() << "[" << min << ", " << max << "]");
    std::vector<uint64_t> primes;
    primesieve::generate_primes(min, max, &primes);
    const Listing listing = Render(min, max);
    const std::string expected = ReferenceListing(primes, true);
    ASSERT_EQ(listing.text, expected);
    ASSERT_EQ(listing.chars, expected.size());
    ASSERT_EQ(listing.lines, LineCount(expected));
    ASSERT_EQ(listing.folded, ReferenceListing(primes, false));
    std::string unfolded = listing.text;
    // Folding a copy of the broken text in place must give the same bytes the renderer wrote
    // without breaks.
    ASSERT_EQ(NewlinesToSpaces(unfolded.data()), listing.folded);
  }
}

}  // namespace
}  // namespace taravel
