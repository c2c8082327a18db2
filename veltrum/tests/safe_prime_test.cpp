// Random safe primes: the sieve of q and 2q + 1 against plain division, every
// result's size and both halves against GMP, and the spread of the draws:
// over every safe prime of each size from 3 to 12 bits, and over the residue
// classes and leading bits at a size drawn through the wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "natural_mpz.h"
#include "prime_groups.h"
#include "test_support.h"
#include "veltrum/parallel_safe_prime.hpp"
#include "veltrum/random_safe_prime.hpp"

namespace veltrum::test {
namespace {

bool IsSafePrime(const mpz_class& p) {
  const mpz_class q = (p - 1) / 2;
  return mpz_probab_prime_p(p.get_mpz_t(), 30) != 0 && mpz_probab_prime_p(q.get_mpz_t(), 30) != 0;
}

// Pearson's statistic of `counts` against `expected`, required below the
// Wilson-Hilferty approximation of the chi-square quantile at 1 - 1e-9
// (z = 6) for cells - 1 degrees of freedom: a sound draw fails it less than
// once in a hundred million runs for all the checks of this file together.
void ExpectSpreadFits(const std::vector<long>& counts, const std::vector<double>& expected,
                      const std::string& what) {
  ASSERT_EQ(counts.size(), expected.size());
  if (counts.size() < 2) return;
  double statistic = 0;
  for (size_t i = 0; i < counts.size(); ++i)
    statistic += (counts[i] - expected[i]) * (counts[i] - expected[i]) / expected[i];
  const double df = static_cast<double>(counts.size() - 1), z = 6.0;
  const double limit = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
  EXPECT_LE(statistic, limit) << what << ": chi-square " << statistic << " for " << df
                              << " degrees of freedom";
}

// Every q to 20000 and random q of 200 bits, at several bounds: rejected
// exactly when an odd prime r <= bound divides q or 2q + 1 and is not that
// number itself (q = 3, 5, 11 and 2q + 1 = 7, 11, 23 stay).
TEST(VeltrumSafePrimes, PairSieveMatchesDivision) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("PairSieve");
  std::vector<mpz_class> numbers;
  for (unsigned long q = 1; q <= 20000; ++q)
    numbers.push_back(q);
  for (int i = 0; i < 300; ++i)
    numbers.push_back(RandomBits(rng, 200));
  for (uint32_t bound : {3u, 50u, 1000u, 1u << 16}) {
    SCOPED_TRACE("bound " + std::to_string(bound));
    for (const mpz_class& q : numbers) {
      const mpz_class p = 2 * q + 1;
      bool expected = false;
      for (unsigned long r = 3; r <= bound && !expected; r += 2) {
        if (mpz_probab_prime_p(mpz_class(r).get_mpz_t(), 30) == 0) continue;
        expected = (mpz_divisible_ui_p(q.get_mpz_t(), r) && q != r) ||
                   (mpz_divisible_ui_p(p.get_mpz_t(), r) && p != r);
      }
      ASSERT_EQ(HasSmallFactorInSafePair(ToNat(q), bound), expected) << "q = " << q;
    }
    if (bound == 1000) numbers.resize(2000);  // the largest bound on fewer numbers
  }
}

// Sizes 3 to 12 bits: every draw is a safe prime of the size, and each of
// them (5 and 7; 11; 23; 47 and 59; ...; 23 of 12 bits) turns up about
// equally often, on one thread and on several (where the tries are so short
// that the threads race for every answer).
TEST(VeltrumSafePrimes, SmallSizesAreUniformOverEverySafePrime) {
  for (unsigned threads : {1u, 2u, 3u})
    for (unsigned bits = 3; bits <= (threads == 1 ? 12u : 10u); ++bits) {
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(threads) + " threads");
      std::map<unsigned long, long> seen;
      for (unsigned long p = 1ul << (bits - 1); p < 1ul << bits; ++p)
        if (IsSafePrime(p)) seen[p] = 0;
      ASSERT_FALSE(seen.empty());
      const long draws = std::max<long>(300, 120 * static_cast<long>(seen.size()));
      for (long i = 0; i < draws; ++i) {
        Natural prime;
        ASSERT_TRUE(RandomSafePrimeParallel(bits, prime, threads));
        auto found = seen.find(static_cast<unsigned long>(ToU64(prime)));
        ASSERT_NE(found, seen.end()) << ToU64(prime) << " is not a safe prime of the size";
        ++found->second;
      }
      std::vector<long> counts;
      for (const auto& [p, count] : seen)
        counts.push_back(count);
      ExpectSpreadFits(counts, std::vector<double>(counts.size(), double(draws) / counts.size()),
                       "safe primes of the size");
    }
}

// Sizes around the limb, the exact-test limit (64 bits) and the wheel's
// start (128 bits): exactly `bits` bits, p and (p - 1) / 2 prime; sizes
// outside 3..4096 refused.
TEST(VeltrumSafePrimes, EveryResultHasItsSizeAndBothHalvesPrime) {
  for (unsigned bits : {3u, 4u, 6u, 13u, 31u, 32u, 33u, 34u, 63u, 64u, 65u, 66u, 96u, 127u, 128u,
                        129u, 192u, 257u, 512u}) {
    SCOPED_TRACE(std::to_string(bits) + " bits");
    for (int i = 0; i < (bits <= 192 ? 12 : 2); ++i) {
      Natural prime;
      ASSERT_TRUE(RandomSafePrime(bits, prime));
      const mpz_class p = ToMpz(prime);
      EXPECT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), bits) << p;
      EXPECT_TRUE(IsSafePrime(p)) << p;
    }
  }
  Natural prime;
  EXPECT_FALSE(RandomSafePrime(2, prime));
  EXPECT_FALSE(RandomSafePrime(kMaxSafePrimeBits + 1, prime));
  EXPECT_FALSE(RandomSafePrimeParallel(2, prime, 2));
}

// 160 bits, drawn through the wheel: p mod r for r = 5, 7, 11, 13 (inside
// the wheel) and 53, 59 (beyond it) falls on the r - 2 classes other than
// 0 and 1 equally often (q and 2q + 1 are prime to r), p mod 8 on 3 and 7,
// p mod 3 always on 2; the three bits below the top one follow the density
// 1 / (ln q ln p) of safe primes over the eighths of the range. A wheel
// that lost or favoured classes, or ends of the range, would show here.
TEST(VeltrumSafePrimes, WheelDrawsAreSpreadOverClassesAndRange) {
  const unsigned bits = 160;
  const long draws = 300;
  std::map<unsigned, std::vector<long>> classes;
  const unsigned moduli[] = {3, 5, 7, 8, 11, 13, 53, 59};
  for (unsigned r : moduli)
    classes[r].assign(r, 0);
  std::vector<long> eighths(8, 0);
  for (long i = 0; i < draws; ++i) {
    Natural prime;
    ASSERT_TRUE(RandomSafePrime(bits, prime));
    const mpz_class p = ToMpz(prime);
    ASSERT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), bits);
    for (unsigned r : moduli)
      ++classes[r][mpz_fdiv_ui(p.get_mpz_t(), r)];
    const mpz_class top = p >> (bits - 4);
    ++eighths[top.get_ui() - 8];
  }
  for (unsigned r : moduli) {
    std::vector<long> counts;
    for (unsigned c = 0; c < r; ++c) {
      const bool allowed = r == 8 ? (c == 3 || c == 7) : c >= 2;
      if (allowed) {
        counts.push_back(classes[r][c]);
      } else {
        EXPECT_EQ(classes[r][c], 0) << "p mod " << r << " = " << c;
      }
    }
    ExpectSpreadFits(counts, std::vector<double>(counts.size(), double(draws) / counts.size()),
                     "p mod " + std::to_string(r));
  }
  std::vector<double> weights(8);
  double total = 0;
  for (int j = 0; j < 8; ++j) {
    const double lnP = (bits - 1) * std::log(2.0) + std::log(1 + (j + 0.5) / 8);
    weights[j] = 1 / ((lnP - std::log(2.0)) * lnP);
    total += weights[j];
  }
  for (double& weight : weights)
    weight *= draws / total;
  ExpectSpreadFits(eighths, weights, "leading bits");
}

}  // namespace
}  // namespace veltrum::test
