// The batched strong base-2 test against GMP: the eight IFMA lanes' powers
// of two on their own (moduli of mixed sizes in one batch, exponents from 0
// up), and the batch's verdicts, on whichever path the forced kernel
// selects, for primes, composites and numbers whose n - 1 has many factors
// of two (primes among them, which take the squarings after the power).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "montgomery_ifma.h"
#include "natural_mpz.h"
#include "powers_of_two_ifma.h"
#include "strong_base2_batch.h"
#include "test_support.h"

namespace veltrum::test {
namespace {

// The strong base-2 test by GMP's mpz_powm and plain squaring.
bool OracleStrongBase2(const mpz_class& n) {
  mpz_class d = n - 1;
  const unsigned long s = mpz_scan1(d.get_mpz_t(), 0);
  d >>= s;
  mpz_class x;
  mpz_powm(x.get_mpz_t(), mpz_class(2).get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
  if (x == 1 || x == n - 1) return true;
  for (unsigned long i = 1; i < s; ++i) {
    x = x * x % n;
    if (x == n - 1) return true;
  }
  return false;
}

TEST(VeltrumBpsw, PowersOfTwoInEightLanesMatchGmp) {
  if (!ifma::Available()) GTEST_SKIP() << "no AVX-512 IFMA";
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("PowersOfTwoInEightLanes");
  for (unsigned bits : {2u, 3u, 52u, 64u, 100u, 256u, 520u, 1024u, 1536u, 2048u, 3000u,
                        static_cast<unsigned>(ifma::kMaxPowerBits)}) {
    for (size_t count = 1; count <= ifma::kPowerLanes; count += 3) {
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(count) + " lanes");
      std::vector<mpz_class> moduli, exponents;
      std::vector<Natural> n, e, result(count);
      for (size_t i = 0; i < count; ++i) {
        // Mostly of the full size, some smaller; the largest odd number of
        // the size (the bound 16 n <= R at its tightest) now and then.
        const unsigned size = i % 3 == 2 && bits > 8 ? bits - 1 - rng() % (bits / 2) : bits;
        mpz_class m = i % 4 == 1 ? (mpz_class(1) << size) - 1 : RandomBits(rng, size);
        if (size <= 2) m = 3;
        mpz_setbit(m.get_mpz_t(), 0);
        const unsigned eBits = static_cast<unsigned>(rng() % (bits + 2));
        const mpz_class x = i == 0   ? mpz_class(0)
                            : i == 3 ? mpz_class(1)
                                     : RandomBits(rng, eBits + 1);
        moduli.push_back(m);
        exponents.push_back(x);
        n.push_back(ToNat(m));
        e.push_back(ToNat(x));
      }
      ifma::PowersOfTwo(n.data(), e.data(), count, result.data());
      for (size_t i = 0; i < count; ++i) {
        mpz_class expected;
        mpz_powm(expected.get_mpz_t(), mpz_class(2).get_mpz_t(), exponents[i].get_mpz_t(),
                 moduli[i].get_mpz_t());
        ASSERT_EQ(ToMpz(result[i]), expected)
            << "2^" << exponents[i] << " mod " << moduli[i] << " (lane " << i << ")";
      }
    }
  }
}

TEST(VeltrumBpsw, StrongBase2BatchMatchesGmp) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("StrongBase2Batch");
  for (unsigned bits : {65u, 255u, 256u, 700u, 1536u}) {
    SCOPED_TRACE(std::to_string(bits) + " bits");
    std::vector<mpz_class> numbers;
    for (int i = 0; i < 19; ++i) {  // two full batches of eight and a part
      mpz_class n = RandomBits(rng, bits);
      mpz_setbit(n.get_mpz_t(), 0);
      // A prime now and then (fewer of the largest size, which GMP is slow
      // to find in the -m32 build).
      if (i % (bits > 1000 ? 8 : 4) == 0) mpz_nextprime(n.get_mpz_t(), n.get_mpz_t());
      if (i % 5 == 1) {  // n - 1 with at least 12 factors of two; a prime at times
        n = (n >> 12 << 12) + 1;
        mpz_setbit(n.get_mpz_t(), bits - 1);
        while (i % 10 == 1 && bits < 1000 && mpz_probab_prime_p(n.get_mpz_t(), 1) == 0)
          n += mpz_class(1) << 12;
      }
      if (mpz_sizeinbase(n.get_mpz_t(), 2) != bits) n = (mpz_class(1) << bits) - 1;
      numbers.push_back(n);
    }
    std::vector<Natural> n;
    for (const mpz_class& m : numbers)
      n.push_back(ToNat(m));
    bool passed[19];
    StrongBase2Batch(n.data(), n.size(), passed);
    for (size_t i = 0; i < numbers.size(); ++i)
      ASSERT_EQ(passed[i], OracleStrongBase2(numbers[i])) << "n = " << numbers[i];
  }
}

}  // namespace
}  // namespace veltrum::test
