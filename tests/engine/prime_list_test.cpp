// Tests of CollectPrimes (views into the tables, arrays across them, random
// ranges against primesieve, a failed allocation) and of the factorization
// sentence against an independent trial division.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <primesieve.hpp>
#include <string>
#include <vector>

#include "engine/engine_tables.h"
#include "engine/prime_list.h"
#include "engine/range_query.h"
#include "tests/test_support.h"

namespace taravel {
namespace {

std::vector<uint32_t> Collected(uint32_t min, uint32_t max) {
  QueryRange(min, max);
  const uint32_t n = CollectPrimes();
  std::vector<uint32_t> primes(PrimeList.begin, PrimeList.end);
  EXPECT_EQ(n, primes.size());
  return primes;
}

std::vector<uint32_t> Expected(uint32_t min, uint32_t max) {
  std::vector<uint32_t> primes;
  primesieve::generate_primes(min, max, &primes);
  return primes;
}

bool Inside(const uint32_t* p, const uint32_t* table, uint32_t size) {
  return p >= table && p <= table + size;
}

TEST(CollectPrimes, RangesInsideTheTablesAreViews) {
  struct Case {
    uint32_t min, max;
    const uint32_t* table;
    uint32_t size;
  };
  const Case cases[] = {
      {1, 100, SmallPrimes, SmallPrimesCount},
      {2600000, 2643900, SmallPrimes, SmallPrimesCount},
      {4294875368u, 4294967295u, TopPrimes, TopPrimesCount},
      {4294967291u, 4294967295u, TopPrimes, TopPrimesCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "]");
    FreePrimeList();
    EXPECT_EQ(Collected(c.min, c.max), Expected(c.min, c.max));
    EXPECT_EQ(PrimeListArray, nullptr);
    EXPECT_TRUE(Inside(PrimeList.begin, c.table, c.size) && Inside(PrimeList.end, c.table, c.size));
  }
}

TEST(CollectPrimes, RangesAcrossTheTablesAreArrays) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {2643800, 2644100},          // copied up to 2643899, then sieved
      {1000000000, 1000000100},    // a first segment of one turn
      {4294875367u, 4294875371u},  // sieved, then TopPrimes
      {4294700000u, 4294967295u},  // 11861 primes, the last 4096 copied
      {1, 3000000},
  };
  for (auto [min, max] : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << min << ", " << max << "]");
    EXPECT_EQ(Collected(min, max), Expected(min, max));
    EXPECT_EQ(PrimeList.begin, PrimeListArray);
  }
  FreePrimeList();
  EXPECT_EQ(PrimeListArray, nullptr);
  FreePrimeList();  // a second call does nothing
  EXPECT_EQ(PrimeListArray, nullptr);
}

TEST(CollectPrimes, RandomRangesMatchPrimesieve) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("CollectPrimes.RandomRangesMatchPrimesieve");
  for (int i = 0; i < 600; ++i) {
    const uint32_t length = test::Uniform(rng, 0, i % 6 == 0 ? 2000000 : 20000);
    uint32_t min = static_cast<uint32_t>(rng());
    if (i % 4 == 1) min = test::Uniform(rng, 0, 2700000);
    if (i % 4 == 2) min = test::Uniform(rng, 4294600000u, 4294967295u);
    const uint32_t max = min + std::min(length, 4294967295u - min);
    if (max - min <= 1 || QueryRange(min, max) == 0) continue;
    SCOPED_TRACE(::testing::Message() << "[" << min << ", " << max << "]");
    ASSERT_EQ(Collected(min, max), Expected(min, max));
  }
  FreePrimeList();
}

// When the array cannot be allocated, the caller gets 0 and no list at all,
// not the list of an earlier request. Runs in a child process whose address
// space is too small for the 813 MB list of the whole range.
[[maybe_unused]] bool CollectFailsCleanlyWithoutMemory() {
  Collected(1, 3000000);  // an earlier request with a list
  const rlimit limit{400u << 20, 400u << 20};
  setrlimit(RLIMIT_AS, &limit);
  QueryRange(0, 4294967295u);
  return CollectPrimes() == 0 && PrimeListArray == nullptr && PrimeList.begin == nullptr &&
         PrimeList.end == nullptr;
}

TEST(CollectPrimes, FailedAllocationLeavesNoList) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
#else
  EXPECT_EXIT(std::exit(CollectFailsCleanlyWithoutMemory() ? 0 : 1), ::testing::ExitedWithCode(0),
              "");
#endif
}

}  // namespace
}  // namespace taravel

namespace taravel {
namespace {

std::string FactorTextOf(uint32_t n) {
  QueryRange(n, n);
  CollectPrimes();
  return FactorText;
}

// The sentence built from an independent trial-division factorization.
std::string ReferenceFactorText(uint32_t n) {
  std::string text = test::Grouped(n);
  uint64_t m = n;
  bool first = true;
  for (uint64_t p = 2; p * p <= m || (m > 1 && p <= m); ++p) {
    if (p * p > m) p = m;  // the remaining cofactor is prime
    uint32_t e = 0;
    while (m % p == 0) {
      m /= p;
      ++e;
    }
    if (e == 0) continue;
    text += (first ? " = " : " * ") + std::to_string(p);
    if (e > 1) text += "^" + std::to_string(e);
    first = false;
  }
  if (text.find(" * ") == std::string::npos && text.find('^') == std::string::npos)
    return "\"" + test::Grouped(n) + "\" is a prime number.";
  return text;
}

TEST(FactorText, KnownSentences) {
  const std::pair<uint32_t, const char*> cases[] = {
      {2, "\"2\" is a prime number."},
      {4, "4 = 2^2"},
      {6, "6 = 2 * 3"},
      {9, "9 = 3^2"},
      {97, "\"97\" is a prime number."},
      {1000000, "1,000,000 = 2^6 * 5^6"},
      {2147483648u, "2,147,483,648 = 2^31"},
      {4294049777u, "4,294,049,777 = 65521 * 65537"},
      {4294967291u, "\"4,294,967,291\" is a prime number."},
      {4294967294u, "4,294,967,294 = 2 * 2147483647"},
      {4294967295u, "4,294,967,295 = 3 * 5 * 17 * 257 * 65537"},
      {4015671660u, "4,015,671,660 = 2^2 * 3^3 * 5 * 7 * 11 * 13 * 17 * 19 * 23"},
  };
  for (auto [n, text] : cases)
    EXPECT_EQ(FactorTextOf(n), text);
  // 0 and 1 have no prime factor: the sentence is the number alone (the
  // Generate command never asks for them, but the call must be safe).
  EXPECT_EQ(FactorTextOf(0), "0");
  EXPECT_EQ(FactorTextOf(1), "1");
  QueryRange(97, 97);
  EXPECT_EQ(CollectPrimes(), 1u);
  QueryRange(98, 98);
  EXPECT_EQ(CollectPrimes(), 0u);
}

TEST(FactorText, RandomNumbersMatchTrialDivision) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("FactorText.RandomNumbersMatchTrialDivision");
  for (int i = 0; i < 3000; ++i) {
    const uint32_t n = i % 3 ? test::Uniform(rng, 2, 4294967295u) : test::Uniform(rng, 2, 100000);
    ASSERT_EQ(FactorTextOf(n), ReferenceFactorText(n));
  }
}

}  // namespace
}  // namespace taravel
