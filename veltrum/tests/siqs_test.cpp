// The quadratic sieve: its modular square roots, its polynomials (A Q(x) =
// (A x + B)^2 - kn and the sieve roots, through Gray-code steps), its sieve,
// the pairing of partial relations, its GF(2) dependencies, and whole
// factorizations of semiprimes made from GMP's primes, each against GMP.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <random>
#include <vector>

#include "exact_divisor.h"
#include "natural_mpz.h"
#include "siqs.h"
#include "siqs_factor_base.h"
#include "siqs_linear_algebra.h"
#include "siqs_polynomial.h"
#include "siqs_sieve.h"
#include "siqs_trial_division.h"
#include "small_prime_field.h"
#include "test_support.h"

namespace veltrum::test {
namespace {

mpz_class Signed(const SignedNatural& value) {
  mpz_class v = ToMpz(value.magnitude);
  return value.negative ? mpz_class(-v) : v;
}

mpz_class RandomPrime(std::mt19937_64& rng, unsigned digits) {
  mpz_class p;
  mpz_class start = RandomDigits(rng, digits);
  mpz_nextprime(p.get_mpz_t(), start.get_mpz_t());
  return p;
}

// Primes with p - 1 divisible by 2^1 up to 2^23, where Tonelli-Shanks has
// the most work.
TEST(VeltrumSiqs, SquareRootsModPrimes) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("SiqsSquareRoots");
  for (uint32_t p : {2u, 3u, 5u, 17u, 97u, 257u, 7681u, 65537u, 786433u, 998244353u, 4294967291u}) {
    for (int round = 0; round < 200; ++round) {
      uint32_t r = static_cast<uint32_t>(rng() % p);
      uint32_t square = static_cast<uint32_t>(uint64_t{r} * r % p);
      uint32_t root = SqrtModPrime(square, p);
      ASSERT_EQ(uint64_t{root} * root % p, square) << square << " mod " << p;
      if (p > 2 && square != 0) {
        ASSERT_TRUE(IsQuadraticResidue(square, p));
        ASSERT_EQ(uint64_t{InverseMod32(square, p)} * square % p, 1u) << square << " mod " << p;
      }
      // Any a, residue or not, against GMP's Legendre symbol.
      const uint32_t a = static_cast<uint32_t>(rng() % p);
      if (p > 2) {
        const int legendre = mpz_legendre(mpz_class(a).get_mpz_t(), mpz_class(p).get_mpz_t());
        ASSERT_EQ(IsQuadraticResidue(a, p), legendre == 1) << a << " mod " << p;
      }
      if (a != 0) {
        ASSERT_EQ(uint64_t{InverseMod32(a, p)} * a % p, 1u) << a << " mod " << p;
      }
    }
  }
}

// A Q(x) = (A x + B)^2 - kn for x across the interval, and p | Q(x) at both
// roots of every sieved prime, each root reduced below p (the sieve starts
// there), for each B of several A.
TEST(VeltrumSiqs, PolynomialsAndTheirRoots) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("SiqsPolynomials");
  for (unsigned digits : {30u, 45u, 60u}) {
    mpz_class n = RandomPrime(rng, digits / 2) * RandomPrime(rng, digits - digits / 2);
    SiqsFactorBase base(ToNat(n), 400);
    ASSERT_EQ(base.FactorOfN(), 0u);
    mpz_class kn = ToMpz(base.Kn());
    ASSERT_EQ(kn, n * base.Multiplier());
    const uint32_t half = 65536;
    SiqsPolynomial poly(base, half, 3, rng());
    for (int a_round = 0; a_round < 3; ++a_round) {
      poly.NewA();
      mpz_class a = ToMpz(poly.A());
      for (uint32_t b_index = 0; b_index < poly.BCount(); ++b_index) {
        if (b_index > 0) poly.NextB(b_index);
        mpz_class b = Signed(poly.B());
        ASSERT_EQ(mpz_class((b * b - kn) % a), 0) << n << " A " << a << " B " << b;
        for (int round = 0; round < 4; ++round) {
          int64_t x = static_cast<int64_t>(rng() % (2 * half)) - half;
          mpz_class ax_b = a * mpz_class(static_cast<long>(x)) + b;
          ASSERT_EQ(Signed(poly.AxPlusB(x)), ax_b);
          ASSERT_EQ(a * Signed(poly.Q(x)), ax_b * ax_b - kn) << n << " x " << x;
        }
        for (uint32_t i = 0; i < base.Size(); i += 7) {
          if (!poly.Sieved(i)) continue;
          for (uint32_t root : {poly.Root1(i), poly.Root2(i)}) {
            ASSERT_LT(root, base.Prime(i)) << "B " << b_index;
            int64_t x = static_cast<int64_t>(root) - half;
            mpz_class q = Signed(poly.Q(x));
            ASSERT_EQ(mpz_class(q % base.Prime(i)), 0) << "p " << base.Prime(i) << " x " << x;
          }
        }
      }
    }
  }
}

// After a run, each position holds the logarithms of exactly the sieved
// primes dividing Q there, the buckets name exactly the large ones, and
// the candidates are the positions past the threshold. Many primes above
// the block size, so that buckets span several blocks.
TEST(VeltrumSiqs, SieveAddsTheLogarithmsOfTheDividingPrimes) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("SiqsSieve");
  mpz_class n = RandomPrime(rng, 25) * RandomPrime(rng, 26);
  SiqsFactorBase base(ToNat(n), 6000);
  const uint32_t blocks = 2, half = blocks * kSiqsBlockBytes;
  const double threshold = 40;
  SiqsSieve sieve(base, blocks, threshold, 90);
  SiqsPolynomial poly(base, half, 5, rng());
  poly.NewA();
  for (uint32_t b_index = 0; b_index < 3; ++b_index) {
    if (b_index > 0) poly.NextB(b_index);
    std::vector<uint32_t> candidates = sieve.Run(poly);
    ASSERT_FALSE(candidates.empty());
    std::vector<uint32_t> positions = candidates;
    for (int k = 0; k < 300; ++k)
      positions.push_back(static_cast<uint32_t>(rng() % sieve.Length()));
    for (uint32_t pos : positions) {
      mpz_class q = Signed(poly.Q(static_cast<int64_t>(pos) - half));
      unsigned expected = 0;
      std::vector<uint32_t> large;
      for (uint32_t i = 0; i < base.Size(); ++i) {
        if (!poly.Sieved(i) || mpz_divisible_ui_p(q.get_mpz_t(), base.Prime(i)) == 0) continue;
        expected += sieve.LogOf(i);
        if (i >= sieve.FirstBucketPrime()) large.push_back(i);
      }
      ASSERT_EQ(sieve.AddedAt(pos), expected % 256) << "position " << pos;
      std::vector<uint32_t> hits;
      sieve.LargePrimesAt(pos, &hits);
      std::sort(hits.begin(), hits.end());
      ASSERT_EQ(hits, large) << "position " << pos;
      bool candidate = std::binary_search(candidates.begin(), candidates.end(), pos);
      ASSERT_EQ(candidate, expected >= threshold) << "position " << pos << " sum " << expected;
    }
  }
}

// Exact division of two-word numbers by odd 32-bit divisors against GMP:
// multiples (with their quotients) and non-multiples, and the 64-bit high
// product by halves (the path of compilers without 128-bit integers).
TEST(VeltrumSiqs, ExactDivisionOfTwoWordNumbers) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("SiqsExactDivision");
  auto to_mpz = [](const Words128& w) -> mpz_class {
    return mpz_class(w.high) * (mpz_class(1) << 64) + w.low;
  };
  for (int round = 0; round < 20000; ++round) {
    const uint64_t a = rng() >> (rng() % 64), b = rng() >> (rng() % 64);
    ASSERT_EQ(MulHigh64ByHalves(a, b), MulHigh64(a, b)) << a << " " << b;
    const uint32_t d = round < 4 ? std::array<uint32_t, 4>{1, 3, UINT32_MAX, 4294967291u}[round]
                                 : static_cast<uint32_t>(rng() >> (rng() % 32)) | 1;
    const ExactDivisor divisor(d);
    Words128 quotient{rng(), rng() >> (rng() % 64)};
    // A multiple of d below 2^128, its neighbours, and the number whose
    // product with 1 / d is one past the largest quotient.
    const mpz_class two128 = mpz_class(1) << 128, largest = (two128 - 1) / d;
    const mpz_class multiple = to_mpz(quotient) * d % two128;
    for (const mpz_class& value : {multiple, mpz_class(multiple + 1), mpz_class(multiple - 1),
                                   mpz_class((largest + 1) * d % two128)}) {
      if (value < 0 || value >= two128) continue;
      Words128 x{mpz_class(value % (mpz_class(1) << 64)).get_ui(), mpz_class(value >> 64).get_ui()};
      const bool divides = mpz_divisible_ui_p(value.get_mpz_t(), d) != 0;
      ASSERT_EQ(divisor.DivideExactly(x), divides) << value << " / " << d;
      ASSERT_EQ(to_mpz(x), divides ? mpz_class(value / d) : value) << value << " / " << d;
    }
  }
}

// Trial division of the sieve's candidates against GMP: a candidate gives a
// relation exactly when Q(x) is a product of base primes times a cofactor
// below the large-prime bound, and the relation's columns, cofactor and
// root satisfy (A x + B)^2 - kn = (-1)^sign A Q(x). The two-word path (Q up
// to 128 bits) and the general one give the same relations.
TEST(VeltrumSiqs, TrialDivisionGivesExactRelationsOnBothPaths) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("SiqsTrialDivision");
  // Digits, factor base and a sieve threshold low enough that many
  // candidates are not smooth.
  struct Size {
    unsigned digits, primes;
    double threshold;
  };
  for (const Size& size : {Size{30, 300, 22}, Size{45, 1000, 30}, Size{62, 4000, 44}}) {
    const unsigned digits = size.digits;
    mpz_class n = RandomPrime(rng, digits / 2) * RandomPrime(rng, digits - digits / 2);
    SiqsFactorBase base(ToNat(n), size.primes);
    ASSERT_EQ(base.FactorOfN(), 0u);
    const mpz_class kn = ToMpz(base.Kn());
    const uint32_t blocks = 1, half = blocks * kSiqsBlockBytes;
    const uint64_t bound = 40ull * base.Largest();
    SiqsSieve sieve(base, blocks, size.threshold, 90);
    SiqsPolynomial poly(base, half, 3, rng());
    SiqsTrialDivision two_words(base, bound), general(base, bound, 0);
    size_t relations = 0, candidates = 0;
    poly.NewA();
    for (uint32_t runs = 0, b_index = 0; relations < 5 && runs < 96; ++runs) {
      if (b_index == poly.BCount()) {
        poly.NewA();
        b_index = 0;
      }
      if (b_index > 0) poly.NextB(b_index);
      ++b_index;
      for (uint32_t pos : sieve.Run(poly)) {
        const int64_t x = static_cast<int64_t>(pos) - half;
        mpz_class rest = abs(Signed(poly.Q(x)));
        for (uint32_t p : base.Primes()) {
          while (rest != 0 && mpz_divisible_ui_p(rest.get_mpz_t(), p) != 0)
            rest /= p;
        }
        const bool expected = rest != 0 && rest < bound;
        SiqsRelation fast, slow;
        ASSERT_EQ(two_words.Divide(poly, sieve, pos, &fast), expected) << "x = " << x;
        ASSERT_EQ(general.Divide(poly, sieve, pos, &slow), expected) << "x = " << x;
        ++candidates;
        if (!expected) continue;
        ++relations;
        ASSERT_EQ(fast.columns, slow.columns);
        ASSERT_EQ(fast.large_prime, slow.large_prime);
        mpz_class product = fast.large_prime;
        for (uint32_t column : fast.columns)
          product *= column == 0 ? mpz_class(-1) : mpz_class(base.Prime(column - 1));
        const mpz_class root = ToMpz(fast.roots.at(0));
        ASSERT_EQ(root * root - kn, product) << "x = " << x;
      }
    }
    EXPECT_GE(relations, 5u) << digits << " digits";
    EXPECT_GT(candidates, relations) << digits << " digits, " << candidates << " candidates";
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kLargestColumns = 8000;  // the sanitizers run about ten times slower
#else
constexpr uint32_t kLargestColumns = 20000;
#endif

// Random sparse relations, with repeated columns: every subset found has
// even column counts, and there are as many as the surplus of relations
// guarantees (up to the 64 that block Lanczos gives). Up to 700 columns
// the dense elimination solves them, above it block Lanczos; twice as many
// relations as columns are cut down to the columns left plus 80.
TEST(VeltrumSiqs, DependenciesAreEvenAndEnough) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("SiqsDependencies");
  const std::pair<uint32_t, uint32_t> sizes[] = {{5, 25},
                                                 {64, 84},
                                                 {200, 220},
                                                 {700, 720},
                                                 {3000, 3020},
                                                 {3000, 6000},
                                                 {kLargestColumns, kLargestColumns + 100}};
  for (auto [columns, relation_count] : sizes) {
    std::vector<SiqsRelation> relations(relation_count);
    for (SiqsRelation& relation : relations) {
      for (int k = 0; k < 12; ++k)
        relation.columns.push_back(
            static_cast<uint32_t>(rng() % (k < 4 ? std::min(8u, columns) : columns)));
    }
    auto subsets = SiqsFindDependencies(relations, columns, 1000);
    ASSERT_GE(subsets.size(), std::min<size_t>(relation_count - columns, 58))
        << columns << " columns";
    for (const auto& subset : subsets) {
      std::vector<int> parity(columns, 0);
      for (uint32_t r : subset) {
        for (uint32_t c : relations[r].columns)
          parity[c] ^= 1;
      }
      for (uint32_t c = 0; c < columns; ++c)
        ASSERT_EQ(parity[c], 0) << "column " << c << " of " << columns;
    }
  }
}

// Partials pair up by their large prime (each later one with the first),
// fulls pass through, and a value of A x + B seen before is dropped.
TEST(VeltrumSiqs, RelationStoreJoinsPartialsAndDropsDuplicates) {
  auto relation = [](uint64_t root, std::vector<uint32_t> columns, uint32_t large_prime) {
    SiqsRelation r;
    r.roots = {FromU64(root)};
    r.columns = std::move(columns);
    r.large_prime = large_prime;
    return r;
  };
  SiqsRelationStore store;
  store.Add(relation(10, {1, 2}, 1));
  store.Add(relation(11, {3}, 1009));
  store.Add(relation(12, {4}, 1013));
  store.Add(relation(11, {5}, 1013));  // the same root as a relation before
  store.Add(relation(13, {5, 6}, 1009));
  store.Add(relation(14, {7}, 1009));
  ASSERT_EQ(store.Complete().size(), 3u);
  EXPECT_EQ(store.JoinedCount(), 2u);
  EXPECT_EQ(store.PartialCount(), 2u);
  const SiqsRelation& joined = store.Complete()[1];
  EXPECT_EQ(joined.roots, (std::vector<Natural>{FromU64(11), FromU64(13)}));
  EXPECT_EQ(joined.columns, (std::vector<uint32_t>{3, 5, 6}));
  EXPECT_EQ(joined.squared_primes, std::vector<uint32_t>{1009});
  EXPECT_EQ(store.Complete()[2].roots, (std::vector<Natural>{FromU64(11), FromU64(14)}));
}

struct SemiprimeCase {
  unsigned small_digits, large_digits, threads;
};

// Balanced and unbalanced semiprimes of 30 to 50 digits; the factor found
// divides n and is proper.
TEST(VeltrumSiqs, FactorsSemiprimes) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("SiqsSemiprimes");
  const SemiprimeCase cases[] = {{15, 15, 1}, {15, 16, 2}, {17, 18, 1}, {20, 20, 2},
                                 {15, 25, 1}, {22, 23, 1}, {25, 25, 2}};
  for (const SemiprimeCase& c : cases) {
    mpz_class p = RandomPrime(rng, c.small_digits), q = RandomPrime(rng, c.large_digits);
    mpz_class n = p * q;
    FactorBudget budget;
    budget.threads = c.threads;
    Natural factor;
    ASSERT_TRUE(SiqsFactor(ToNat(n), budget, &factor)) << n;
    mpz_class f = ToMpz(factor);
    ASSERT_TRUE(f == p || f == q) << n << " gave " << f;
  }
}

// Three prime factors and a square times a prime: any proper factor will do.
TEST(VeltrumSiqs, FactorsNumbersWithMoreThanTwoPrimes) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("SiqsMorePrimes");
  mpz_class p = RandomPrime(rng, 12), q = RandomPrime(rng, 13), r = RandomPrime(rng, 14);
  for (const mpz_class& n : {mpz_class(p * q * r), mpz_class(p * p * q)}) {
    Natural factor;
    ASSERT_TRUE(SiqsFactor(ToNat(n), FactorBudget(), &factor)) << n;
    mpz_class f = ToMpz(factor);
    ASSERT_TRUE(f > 1 && f < n && n % f == 0) << n << " gave " << f;
  }
}

TEST(VeltrumSiqs, StopsWhenAsked) {
  std::mt19937_64 rng = SeededRandom("SiqsStops");
  mpz_class n = RandomPrime(rng, 30) * RandomPrime(rng, 30);
  std::atomic<bool> stop{true};
  FactorBudget budget;
  budget.stop = &stop;
  budget.threads = 2;
  Natural factor;
  EXPECT_FALSE(SiqsFactor(ToNat(n), budget, &factor));
  stop = false;
  budget.deadline = std::chrono::steady_clock::now();
  EXPECT_FALSE(SiqsFactor(ToNat(n), budget, &factor));
}

}  // namespace
}  // namespace veltrum::test
