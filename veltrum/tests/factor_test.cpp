// Factoring: each method on its own, then the whole factorization, on
// products of primes made by GMP (mpz_nextprime from seeded random
// numbers), so the expected answer is known without asking an oracle to
// factor; GMP's primality test checks the word-sized primality test.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ecm.h"
#include "fixed_montgomery.h"
#include "natural_arithmetic.h"
#include "natural_mpz.h"
#include "pollard_rho.h"
#include "prime_range.h"
#include "test_support.h"
#include "veltrum/factorization.hpp"
#include "word_factor.h"

namespace veltrum::test {
namespace {

mpz_class NextPrime(const mpz_class& n) {
  mpz_class p;
  mpz_nextprime(p.get_mpz_t(), n.get_mpz_t());
  return p;
}

mpz_class RandomPrime(std::mt19937_64& rng, unsigned digits) {
  return NextPrime(RandomDigits(rng, digits));
}

uint64_t ToU64Value(const mpz_class& v) {
  return static_cast<uint64_t>(mpz_class(v >> 32).get_ui()) << 32 |
         mpz_class(v & 0xffffffffu).get_ui();
}

std::string Text(const std::vector<mpz_class>& list) {
  std::string text;
  for (const mpz_class& v : list)
    text += v.get_str() + " ";
  return text;
}

// Factors the product of `primes` and compares the sorted lists.
void ExpectFactors(std::vector<mpz_class> primes, unsigned threads = 1) {
  mpz_class n = 1;
  for (const mpz_class& p : primes)
    n *= p;
  std::sort(primes.begin(), primes.end());
  FactorBudget budget;
  budget.threads = threads;
  const Factorization f = Factor(ToNat(n), budget);
  std::vector<mpz_class> found;
  for (const Natural& p : f.primes)
    found.push_back(ToMpz(p));
  EXPECT_TRUE(f.composites.empty()) << n;
  EXPECT_EQ(Text(found), Text(primes)) << "n = " << n << " (" << f.methods << ")";
}

TEST(VeltrumFactorWords, PrimalityMatchesGmp) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("FactorWordsPrimality");
  // Strong pseudoprimes to several bases and Carmichael numbers.
  const uint64_t hard[] = {2047,
                           3215031751ull,
                           2152302898747ull,
                           3474749660383ull,
                           341550071728321ull,
                           3825123056546413051ull,
                           561,
                           41041,
                           825265,
                           321197185,
                           18446744073709551557ull,
                           18446744073709551615ull,
                           4759123141ull,
                           1122004669633ull,
                           0,
                           1,
                           2,
                           3,
                           4};
  for (uint64_t n : hard) {
    const mpz_class v = mpz_class(std::to_string(n));
    EXPECT_EQ(IsPrimeU64(n), mpz_probab_prime_p(v.get_mpz_t(), 30) != 0) << n;
  }
  for (int i = 0; i < 200000; ++i) {
    const uint64_t n = rng() >> (rng() % 64) | 1;
    const mpz_class v = mpz_class(std::to_string(n));
    ASSERT_EQ(IsPrimeU64(n), mpz_probab_prime_p(v.get_mpz_t(), 30) != 0) << n;
  }
}

TEST(VeltrumFactorWords, FactorsOfWordsMultiplyBackToPrimes) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("FactorWords");
  for (int i = 0; i < 3000; ++i) {
    uint64_t n = rng() >> (rng() % 63);
    if (i % 3 == 0) {  // two primes of about 32 bits, the slowest case for rho
      const uint64_t p = ToU64Value(NextPrime(mpz_class(std::to_string(rng() >> 33))));
      const uint64_t q = ToU64Value(NextPrime(mpz_class(std::to_string(rng() >> 32))));
      n = p * q;
      if (n / q != p) continue;
    }
    if (n < 2) continue;
    std::vector<uint64_t> primes;
    FactorU64(n, &primes);
    mpz_class product = 1;
    for (size_t j = 0; j < primes.size(); ++j) {
      ASSERT_TRUE(IsPrimeU64(primes[j])) << n;
      ASSERT_TRUE(j == 0 || primes[j - 1] <= primes[j]) << n;
      product *= mpz_class(std::to_string(primes[j]));
    }
    ASSERT_EQ(product, mpz_class(std::to_string(n)));
  }
}

TEST(VeltrumFactorMethods, PrimeRangesMatchGmp) {
  const std::pair<uint64_t, uint64_t> ranges[] = {
      {0, 100},
      {1, 3},
      {2, 3},
      {1000, 2000},
      {4194000, 4200000},
      {1000000007ull, 1000600000ull},
      {(uint64_t{1} << 40) - 100000, (uint64_t{1} << 40) + 1000}};
  for (auto [low, high] : ranges) {
    std::vector<uint64_t> ours;
    ForEachPrime(low, high, [&](uint64_t p) {
      ours.push_back(p);
      return true;
    });
    size_t i = 0;
    for (mpz_class p = NextPrime(mpz_class(std::to_string(low)) - 1);
         p < mpz_class(std::to_string(high)); p = NextPrime(p), ++i) {
      ASSERT_LT(i, ours.size()) << low << ".." << high;
      ASSERT_EQ(mpz_class(std::to_string(ours[i])), p) << low << ".." << high;
    }
    EXPECT_EQ(i, ours.size()) << low << ".." << high;
  }
}

// A random number of exactly `limbs` limbs whose top limb is random, all
// ones or one (the widest and narrowest moduli of that width; 3 for one limb).
mpz_class RandomLimbs(std::mt19937_64& rng, size_t limbs, int shape) {
  mpz_class v = 0;
  for (size_t i = 0; i < limbs; ++i) {
    Limb limb = static_cast<Limb>(rng());
    if (i + 1 == limbs) limb = shape == 0 ? (limb | 1) : shape == 1 ? ~Limb{0} : limbs > 1 ? 1 : 3;
    v = (v << kLimbBits) + mpz_class(std::to_string(limb));
  }
  return v;
}

// FixedMontgomery<K> against GMP: products, squares, sums, differences and
// the conversions, on random odd moduli of exactly K limbs.
template <size_t K>
void ExpectFixedMontgomeryMatchesGmp(std::mt19937_64& rng) {
  for (int trial = 0; trial < 60; ++trial) {
    const mpz_class n = RandomLimbs(rng, K, trial % 3) | 1;
    const FixedMontgomery<K> mont(ToNat(n));
    auto random_below_n = [&] {
      switch (rng() % 4) {
        case 0:
          return mpz_class(n - 1 - static_cast<unsigned long>(rng() % 3));
        case 1:
          return mpz_class(static_cast<unsigned long>(rng() % 3));
        default:
          return mpz_class(RandomLimbs(rng, K, 0) % n);
      }
    };
    for (int i = 0; i < 20; ++i) {
      const mpz_class a = random_below_n(), b = random_below_n();
      const auto ra = mont.ToResidue(ToNat(a)), rb = mont.ToResidue(ToNat(b));
      typename FixedMontgomery<K>::Residue r;
      ASSERT_EQ(ToMpz(mont.ToNatural(ra)), a) << n;
      mont.Mul(r, ra, rb);
      ASSERT_EQ(ToMpz(mont.ToNatural(r)), a * b % n) << a << " * " << b << " mod " << n;
      mont.Sqr(r, ra);
      ASSERT_EQ(ToMpz(mont.ToNatural(r)), a * a % n) << a << "^2 mod " << n;
      mont.Add(r, ra, rb);
      ASSERT_EQ(ToMpz(mont.ToNatural(r)), (a + b) % n) << a << " + " << b << " mod " << n;
      mont.Sub(r, ra, rb);
      ASSERT_EQ(ToMpz(mont.ToNatural(r)), (a - b + n) % n) << a << " - " << b << " mod " << n;
    }
  }
}

// FixedMontgomery<K> with residues below 2n against GMP: chains of
// random operations on a few residues, so that results in [n, 2n) feed
// the next ones, on moduli below R / 4 (the widest and narrowest allowed);
// and a sum that is exactly n must count as zero.
template <size_t K>
void ExpectBelowTwoNMatchesGmp(std::mt19937_64& rng) {
  using Mont = FixedMontgomery<K, ResidueRange::kBelowTwoN>;
  for (int trial = 0; trial < 30; ++trial) {
    const size_t low_bits = (K - 1) * kLimbBits;
    const mpz_class top_limbs[] = {(RandomLimbs(rng, 1, 0) >> 2) | 1,
                                   (mpz_class(1) << (kLimbBits - 2)) - 1, K > 1 ? 1 : 3};
    const mpz_class low = K > 1 ? RandomLimbs(rng, K - 1, 0) : 0;
    const mpz_class n = (top_limbs[trial % 3] << low_bits) + low | 1;
    ASSERT_TRUE(Mont::AllowsBelowTwoN(ToNat(n))) << n;
    const Mont mont(ToNat(n));
    std::vector<mpz_class> values;
    std::vector<typename Mont::Residue> residues;
    for (unsigned long v : {0ul, 1ul, 2ul}) {
      values.push_back(n - v);
      residues.push_back(mont.ToResidue(ToNat(values.back())));
    }
    const mpz_class a = RandomLimbs(rng, K, 0) % n;
    typename Mont::Residue r;
    mont.Add(r, mont.ToResidue(ToNat(a)), mont.ToResidue(ToNat(n - a)));
    ASSERT_TRUE(mont.IsZero(r)) << a << " + (n - a) mod " << n;
    ASSERT_EQ(ToMpz(mont.ToNatural(r)), 0) << n;
    for (int step = 0; step < 60; ++step) {
      const size_t i = rng() % values.size(), j = rng() % values.size(), to = rng() % values.size();
      const mpz_class x = values[i], y = values[j];
      switch (rng() % 4) {
        case 0:
          mont.Mul(residues[to], residues[i], residues[j]);
          values[to] = x * y % n;
          break;
        case 1:
          mont.Sqr(residues[to], residues[i]);
          values[to] = x * x % n;
          break;
        case 2:
          mont.Add(residues[to], residues[i], residues[j]);
          values[to] = (x + y) % n;
          break;
        default:
          mont.Sub(residues[to], residues[i], residues[j]);
          values[to] = ((x - y) % n + n) % n;
      }
      ASSERT_EQ(ToMpz(mont.ToNatural(residues[to])), values[to]) << "step " << step << " mod " << n;
      ASSERT_EQ(mont.IsZero(residues[to]), values[to] == 0) << "step " << step << " mod " << n;
    }
  }
}

template <size_t... K>
void ExpectFixedMontgomeryWidthsMatchGmp(std::mt19937_64& rng, std::index_sequence<K...>) {
  (ExpectFixedMontgomeryMatchesGmp<K + 1>(rng), ...);
  (ExpectBelowTwoNMatchesGmp<K + 1>(rng), ...);
}

TEST(VeltrumFactorMethods, FixedWidthMontgomeryMatchesGmp) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("FixedMontgomery");
  ExpectFixedMontgomeryWidthsMatchGmp(rng, std::make_index_sequence<8>());
}

TEST(VeltrumFactorMethods, RhoAndEcmFindFactorsOfTheirSize) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("FactorMethods");
  FactorBudget budget;
  for (int i = 0; i < 4; ++i) {
    const mpz_class p = RandomPrime(rng, 9), q = RandomPrime(rng, 40 + 30 * i);
    const mpz_class n = p * q;
    Natural factor;
    ASSERT_TRUE(PollardBrentRho(ToNat(n), 1, 1u << 18, budget, &factor)) << n;
    EXPECT_EQ(n % ToMpz(factor), 0);
    EXPECT_TRUE(ToMpz(factor) != 1 && ToMpz(factor) != n);
  }
  for (unsigned threads : {1u, 2u}) {
    const mpz_class p = RandomPrime(rng, 15), q = RandomPrime(rng, 60);
    const mpz_class n = p * q;
    Natural factor;
    unsigned run = 0;
    FactorBudget on_threads;
    on_threads.threads = threads;
    ASSERT_TRUE(EcmFactor(ToNat(n), 2000, 200000, 0, 400, on_threads, &factor, &run)) << n;
    EXPECT_EQ(ToMpz(factor), p) << n;
    EXPECT_GT(run, 0u);
  }
}

// Stage 2 on its own: curves whose group order modulo p = 157657793873389
// is 1000-smooth but for one prime in (1000, 100000], so that stage 1 (B1 =
// 1000) leaves exactly that prime to stage 2 (B2 = 100 B1). The orders are
// PARI/GP's ellcard of Suyama's curve for sigma (or of its twist, when x0^3
// + A x0^2 + x0 is not a square mod p): for sigma = 96, 2^5 3^4 5 11^2 89
// 607 1861; 213, 2^2 3^2 29 31 151 641 50329; 257, 2^2 3^2 7 223 569 683
// 7219. With B1 = 500 two primes of each order lie above B1, more than
// stage 2 takes, so those runs must fail.
TEST(VeltrumFactorMethods, EcmStageTwoFindsTheOnePrimeAboveB1) {
  const mpz_class p("157657793873389"), q = NextPrime(mpz_class("100000000000000000000000000000"));
  FactorBudget budget;
  for (unsigned long sigma : {96ul, 213ul, 257ul}) {
    Natural factor;
    EXPECT_TRUE(EcmFactor(ToNat(p * q), 1000, 100000, sigma - 6, 1, budget, &factor, nullptr))
        << sigma;
    EXPECT_EQ(ToMpz(factor), p) << sigma;
    EXPECT_FALSE(EcmFactor(ToNat(p * q), 500, 50000, sigma - 6, 1, budget, &factor, nullptr))
        << sigma;
  }
}

// Stage 1 on its own (B2 = 0): curves whose starting point modulo p =
// 157657793873389 has a B1-smooth order, the largest prime l of it exactly
// B1, so that stage 1 must find p at B1 = l and must not at B1 = l - 1.
// The orders are PARI/GP's ellorder of Suyama's point for sigma on the
// Weierstrass form of B y^2 = x^3 + A x^2 + x through it: for sigma = 7,
// 2^2 79 131 13007 16267 (the multiplier then spans two segments); 218,
// 3^3 7^2 19 37^2 439 2609; 1143, 2^8 3 11 13^2 3083 17909 (prime powers,
// which stage 1 must include up to B1).
TEST(VeltrumFactorMethods, EcmStageOneFindsOrdersUpToB1) {
  const mpz_class p("157657793873389"), q = NextPrime(mpz_class("100000000000000000000000000000"));
  FactorBudget budget;
  const struct {
    unsigned long sigma;
    uint64_t largest_prime;
  } kCurves[] = {{7, 16267}, {218, 2609}, {1143, 17909}};
  for (const auto& curve : kCurves) {
    Natural factor;
    EXPECT_TRUE(EcmFactor(ToNat(p * q), curve.largest_prime, 0, curve.sigma - 6, 1, budget, &factor,
                          nullptr))
        << curve.sigma;
    EXPECT_EQ(ToMpz(factor), p) << curve.sigma;
    EXPECT_FALSE(EcmFactor(ToNat(p * q), curve.largest_prime - 1, 0, curve.sigma - 6, 1, budget,
                           &factor, nullptr))
        << curve.sigma;
  }
}

TEST(VeltrumFactor, HardInputs) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("FactorHardInputs");
  ExpectFactors({});
  ExpectFactors({2});
  ExpectFactors({2, 2, 3});
  // Carmichael numbers and strong pseudoprimes to many bases.
  ExpectFactors({7, 13, 19, 37, 73});
  ExpectFactors({mpz_class("1303"), mpz_class("16927"), mpz_class("157543")});
  // 3825123056546413051, a strong pseudoprime to the bases 2 to 37.
  ExpectFactors({mpz_class("149491"), mpz_class("747451"), mpz_class("34233211")});
  // Prime powers: a large prime to a large power, a small one to a huge power.
  {
    const mpz_class p = RandomPrime(rng, 40);
    ExpectFactors(std::vector<mpz_class>(7, p));
    ExpectFactors(std::vector<mpz_class>(400, 3));
    ExpectFactors({p, p, RandomPrime(rng, 9)});
  }
  // Many small primes, and 10^1023.
  {
    std::vector<mpz_class> primes;
    for (mpz_class p = 2; primes.size() < 300; p = NextPrime(p))
      primes.push_back(p);
    ExpectFactors(primes);
    std::vector<mpz_class> tens(1023, 2);
    tens.insert(tens.end(), 1023, 5);
    ExpectFactors(tens);
  }
  // 1024 digits: small factors and a large prime cofactor; a 20-digit
  // factor times a large prime.
  {
    std::vector<mpz_class> primes = {3, 3, 7, 1000003, RandomPrime(rng, 1000)};
    ExpectFactors(primes);
    ExpectFactors({RandomPrime(rng, 12), RandomPrime(rng, 100)});
  }
}

// ECM's own size: a 20-digit factor of a 65-digit number, on two threads
// (a few hundred curves; its time varies with the luck of the curves).
TEST(VeltrumFactor, TwentyDigitFactor) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("FactorTwentyDigits");
  ExpectFactors({RandomPrime(rng, 20), RandomPrime(rng, 45)}, 2);
}

TEST(VeltrumFactor, RandomProductsOfKnownPrimes) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("FactorRandomProducts");
  for (int i = 0; i < 30; ++i) {
    std::vector<mpz_class> primes;
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int j = 0; j < count; ++j) {
      const unsigned digits = 1 + static_cast<unsigned>(rng() % (j == 0 ? 60 : 14));
      primes.push_back(RandomPrime(rng, digits));
      if (rng() % 4 == 0) primes.push_back(primes.back());
    }
    ExpectFactors(primes, 1 + i % 2);
  }
}

// A budget spent before the start still lets trial division (to 2^16 at
// this size) take the small primes; the rest stays one composite.
TEST(VeltrumFactor, BudgetLeavesCompositesWhoseProductIsN) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("FactorBudget");
  const mpz_class p = RandomPrime(rng, 30), q = RandomPrime(rng, 31);
  const mpz_class n = 4 * 65521 * p * q;
  std::atomic<bool> stop{true};
  FactorBudget budget;
  budget.stop = &stop;
  const Factorization f = Factor(ToNat(n), budget);
  mpz_class product = 1;
  for (const Natural& v : f.primes)
    product *= ToMpz(v);
  ASSERT_EQ(f.composites.size(), 1u);
  EXPECT_EQ(ToMpz(f.composites[0]), p * q);
  EXPECT_EQ(product * p * q, n);
  budget.stop = nullptr;
  budget.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  const auto start = std::chrono::steady_clock::now();
  const Factorization g = Factor(ToNat(p * q), budget);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(g.composites.size(), 1u);
}

}  // namespace
}  // namespace veltrum::test
