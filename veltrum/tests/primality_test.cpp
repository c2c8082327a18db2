// The primality internals: Montgomery products against GMP, each half of
// BPSW on its own pseudoprimes, and BPSW against exact trial division.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "natural_mpz.h"
#include "prime_groups.h"
#include "small_modulus.h"
#include "small_primes.h"
#include "strong_probable_prime.h"
#include "test_support.h"
#include "veltrum/montgomery.hpp"
#include "veltrum/primality.hpp"

namespace veltrum::test {
namespace {

// Products, squares, small multiples and halves of residues modulo n
// against GMP, with R as mont says.
void ProductsAndSquaresMatch(std::mt19937_64& rng, const Montgomery& mont, const mpz_class& n) {
  const unsigned bits = static_cast<unsigned>(mpz_sizeinbase(n.get_mpz_t(), 2));
  mpz_class R = mpz_class(1) << mont.RBits(), Rinv;
  mpz_invert(Rinv.get_mpz_t(), R.get_mpz_t(), n.get_mpz_t());
  mpz_class a = RandomBits(rng, bits + 8) % n, b = RandomBits(rng, bits + 8) % n;
  if (bits % 7 == 0) a = n - 1;  // the largest residues
  if (bits % 3 == 0) b = n - 1;
  auto pad = [&](const mpz_class& v) {
    Montgomery::Residue r = ToNat(v);
    r.resize(mont.Size());
    return r;
  };
  Montgomery::Residue ra = pad(a), rb = pad(b), r;
  mont.Mul(r, ra, rb);
  ASSERT_EQ(ToMpz(r), a * b * Rinv % n) << "n = " << n;
  mont.Sqr(r, ra);
  ASSERT_EQ(ToMpz(r), a * a * Rinv % n) << "n = " << n;
  ASSERT_EQ(ToMpz(mont.One()), R % n);
  for (long long small : {0LL, 1LL, -1LL, 5LL, -7LL, 13LL, -2147483647LL, 1LL << 40}) {
    mont.MulSmall(r, ra, small);
    mpz_class expected = a * mpz_class(std::to_string(small));
    mpz_mod(expected.get_mpz_t(), expected.get_mpz_t(), n.get_mpz_t());
    ASSERT_EQ(ToMpz(r), expected) << "n = " << n << ", times " << small;
  }
  mont.Half(ra);
  mpz_class two_inv;
  mpz_invert(two_inv.get_mpz_t(), mpz_class(2).get_mpz_t(), n.get_mpz_t());
  ASSERT_EQ(ToMpz(ra), a * two_inv % n);
}

// a * b * R^-1 mod n for random odd moduli of 2 to 7000 bits and a few
// larger ones (past every vector kernel's limit), with each kernel the
// processor has forced in turn.
TEST(VeltrumMontgomery, ProductsAndSquaresMatchGmp) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("ProductsAndSquaresMatchGmp");
  struct Forced {
    explicit Forced(Kernel kernel) : before(Montgomery::PreferredKernel()) {
      Montgomery::UseKernel(kernel);
    }
    ~Forced() { Montgomery::UseKernel(before); }
    Kernel before;
  };
  std::vector<unsigned> sizes;
  for (unsigned bits = 2; bits <= 7000; bits += bits < 200 ? 1 : bits < 1200 ? 13 : 61)
    sizes.push_back(bits);
  // Sizes that fill whole vectors of digits, where a result up to 2n carries
  // out of the last digit: eight 52-bit digits (IFMA), four 28-bit digits
  // and four 26-bit digits (AVX2, 26 bits above 127 digits of 28), and the
  // AVX2 kernel's block of 16 or 32 digits.
  for (unsigned bits = 416; bits <= 6656; bits += 416)
    sizes.insert(sizes.end(), {bits - 1, bits, bits + 1});
  for (unsigned bits = 112; bits <= 3556; bits += 112)
    sizes.insert(sizes.end(), {bits - 1, bits, bits + 1});
  for (unsigned bits : {3557u, 3640u, 4160u, 6656u, 8320u, 12480u, 16640u, 16641u})
    sizes.insert(sizes.end(), {bits - 1, bits, bits + 1});
  for (Kernel kernel : {Kernel::kIfma, Kernel::kAvx2, Kernel::kMulx, Kernel::kPortable}) {
    if (!Montgomery::KernelAvailable(kernel)) {
      std::printf("This processor has no %s kernel: not tested\n", Montgomery::KernelName(kernel));
      continue;
    }
    SCOPED_TRACE(std::string("kernel ") + Montgomery::KernelName(kernel));
    Forced forced(kernel);
    for (unsigned bits : sizes) {
      mpz_class n = RandomBits(rng, bits) | 1;
      if (n < 3) n = 3;
      // Also the largest modulus of each size: its carries reach every digit.
      if (bits % 5 == 0 || bits % 28 == 0 || bits % 26 == 0) n = (mpz_class(1) << bits) - 1;
      Montgomery mont(ToNat(n));
      // Each kernel serves the sizes of 1024-digit numbers; no vector kernel
      // serves moduli above 16640 bits: there the MULX rows run, where the
      // processor has them, unless the portable code was asked for.
      if (bits >= 1100 && bits <= 3556) {
        ASSERT_EQ(mont.UsedKernel(), kernel) << bits;
      }
      if (bits > 16640) {
        const bool rows = kernel != Kernel::kPortable && Montgomery::KernelAvailable(Kernel::kMulx);
        ASSERT_EQ(mont.UsedKernel(), rows ? Kernel::kMulx : Kernel::kPortable) << bits;
      }
      ASSERT_NO_FATAL_FAILURE(ProductsAndSquaresMatch(rng, mont, n));
    }
  }
}

// The kernel the environment asks for (VELTRUM_KERNEL, else
// VELTRUM_NO_VECTOR_KERNEL=1 for the portable code) is the one used, where
// the processor has it; threads that start work at the same time all get
// the same one. ctest runs this with each setting.
TEST(VeltrumKernel, ChoiceFollowsTheEnvironment) {
  const char* asked = std::getenv("VELTRUM_KERNEL");
  const char* no_vector = std::getenv("VELTRUM_NO_VECTOR_KERNEL");
  std::vector<Kernel> seen(8);
  std::vector<std::thread> threads;
  for (Kernel& kernel : seen) {
    threads.emplace_back([&kernel] {
      Montgomery mont(ToNat((mpz_class(1) << 3400) - 1));
      kernel = mont.UsedKernel();
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  const Kernel chosen = Montgomery::PreferredKernel();
  for (Kernel kernel : seen) {
    EXPECT_EQ(kernel, chosen);
  }
  if (asked != nullptr) {
    for (Kernel kernel : {Kernel::kPortable, Kernel::kMulx, Kernel::kAvx2, Kernel::kIfma}) {
      if (std::strcmp(asked, Montgomery::KernelName(kernel)) == 0 &&
          Montgomery::KernelAvailable(kernel)) {
        EXPECT_EQ(chosen, kernel);
      }
    }
  } else if (no_vector != nullptr && std::strcmp(no_vector, "1") == 0) {
    EXPECT_EQ(chosen, Kernel::kPortable);
  } else {
    EXPECT_TRUE(Montgomery::KernelAvailable(chosen));
    if (Montgomery::KernelAvailable(Kernel::kIfma)) {
      EXPECT_EQ(chosen, Kernel::kIfma);
    }
  }
}

// One-word remainders of random numbers of every limb count, by moduli of
// every width up to the largest, against GMP; and the grouped residues.
TEST(VeltrumSmallModulus, RemaindersMatchGmp) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("RemaindersMatchGmp");
  for (unsigned bits = 1; bits <= 64; ++bits) {
    uint64_t m = bits == 64 ? rng() | (1ULL << 63) : (rng() >> (64 - bits)) | (1ULL << (bits - 1));
    if (m > kMaxSmallModulus) continue;
    SmallModulus modulus(m);
    for (unsigned size : {1u, 31u, 64u, 65u, 500u, 3400u}) {
      mpz_class n = RandomBits(rng, size);
      ASSERT_EQ(modulus.Of(ToNat(n)), mpz_fdiv_ui(n.get_mpz_t(), m)) << n << " mod " << m;
    }
    ASSERT_EQ(modulus.Of(Natural()), 0u);
  }
  // All-ones numbers against moduli at the edges of the normalization, where
  // the rare corrections of the reciprocal division happen.
  for (uint64_t m : {3ULL, 0xFFFFFFFFULL, 0x100000001ULL, 0x8000000000000000ULL,
                     0x8000000000000001ULL, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFC5ULL}) {
    if (m > kMaxSmallModulus) continue;
    SmallModulus modulus(m);
    for (unsigned size = 1; size <= 300; ++size) {
      mpz_class n = (mpz_class(1) << size) - 1;
      if (size % 3 == 0) n *= mpz_class(static_cast<unsigned long>(m - 1));
      ASSERT_EQ(modulus.Of(ToNat(n)), mpz_fdiv_ui(n.get_mpz_t(), m)) << n << " mod " << m;
    }
  }
  // Four moduli in one pass: widths from 1 bit (shift by limb bits - 1) to a
  // whole limb (no shift), against one at a time.
  for (int round = 0; round < 50; ++round) {
    SmallModulus moduli[4] = {SmallModulus(1), SmallModulus(kMaxSmallModulus),
                              SmallModulus((rng() & kMaxSmallModulus) | 1),
                              SmallModulus(rng() % 1000 + 1)};
    const SmallModulus* four[4] = {&moduli[0], &moduli[1], &moduli[2], &moduli[3]};
    Natural a = ToNat(RandomBits(rng, 1 + rng() % 4000));
    uint64_t r[4];
    SmallModulus::Of4(a, four, r);
    for (int j = 0; j < 4; ++j)
      ASSERT_EQ(r[j], moduli[j].Of(a)) << moduli[j].Value();
  }
  mpz_class n = RandomBits(rng, 1000);
  std::vector<uint32_t> residues = SmallPrimeResidues(ToNat(n), 100000);
  ASSERT_EQ(residues.size(), 9591u);  // odd primes up to 10^5
  for (size_t i = 0; i < residues.size(); ++i) {
    ASSERT_EQ(residues[i], mpz_fdiv_ui(n.get_mpz_t(), OddSmallPrimes()[i]));
  }
  // Bounds on either side of each table's limit: the groups and the table
  // they index must be the same one.
  const std::vector<uint32_t>& all = OddSmallPrimes();
  for (uint32_t bound : {65521u, 65536u, 65537u, 1048576u, 1048583u, kSmallPrimeLimit - 1}) {
    residues = SmallPrimeResidues(ToNat(n), bound);
    ASSERT_EQ(residues.size(),
              static_cast<size_t>(std::upper_bound(all.begin(), all.end(), bound) - all.begin()))
        << bound;
    for (size_t i = 0; i < residues.size(); i += 97)
      ASSERT_EQ(residues[i], mpz_fdiv_ui(n.get_mpz_t(), all[i])) << bound;
    ASSERT_EQ(residues.back(), mpz_fdiv_ui(n.get_mpz_t(), all[residues.size() - 1])) << bound;
  }
}

// The sieve's list is exactly GMP's odd primes below 2^22, segment edges
// included.
TEST(VeltrumSmallPrimes, AreTheOddPrimesBelowTheLimit) {
  const std::vector<uint32_t>& primes = OddSmallPrimes();
  mpz_class p = 2;
  for (size_t i = 0; i < primes.size(); ++i) {
    mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
    ASSERT_EQ(primes[i], p.get_ui()) << i;
  }
  mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
  EXPECT_GE(p, kSmallPrimeLimit);
}

// Each smaller table is a prefix of the full list that holds every odd
// prime up to the bound asked for, and no prime at or above its own limit.
TEST(VeltrumSmallPrimes, SmallerTablesArePrefixesCoveringTheBound) {
  const std::vector<uint32_t>& all = OddSmallPrimes();
  for (uint32_t bound : {0u, 3u, 65521u, 65535u, 65536u, 65537u, 1048573u, 1048575u, 1048576u,
                         1048583u, kSmallPrimeLimit - 1, kSmallPrimeLimit, UINT32_MAX}) {
    const std::vector<uint32_t>& table = OddPrimesUpTo(bound);
    ASSERT_LE(table.size(), all.size()) << bound;
    ASSERT_TRUE(std::equal(table.begin(), table.end(), all.begin())) << bound;
    const size_t needed = std::upper_bound(all.begin(), all.end(), bound) - all.begin();
    EXPECT_GE(table.size(), needed) << bound;
    if (table.size() < all.size()) {
      mpz_class next = table.back();
      mpz_nextprime(next.get_mpz_t(), next.get_mpz_t());
      EXPECT_EQ(next, all[table.size()]) << bound;  // nothing left out at the end
    }
  }
}

// The composite Mersenne numbers 2^p - 1 (p prime) are strong pseudoprimes to
// base 2; Lucas must reject them. The prime ones must pass both halves.
TEST(VeltrumBpsw, MersenneNumbers) {
  for (unsigned p : {11u, 23u, 29u, 37u, 41u, 43u, 47u, 53u, 59u, 67u, 71u, 73u, 79u, 83u, 97u,
                     101u, 1009u, 2003u}) {
    Natural m = ToNat((mpz_class(1) << p) - 1);
    Montgomery mont(m);
    EXPECT_TRUE(IsStrongProbablePrimeBase2(mont, m)) << p;
    EXPECT_FALSE(IsStrongLucasProbablePrime(mont, m)) << p;
    EXPECT_FALSE(IsPrime(m)) << p;
  }
  for (unsigned p : {31u, 61u, 89u, 107u, 127u, 521u, 607u, 1279u, 2203u}) {
    Natural m = ToNat((mpz_class(1) << p) - 1);
    EXPECT_TRUE(IsPrime(m)) << p;
  }
}

// Strong pseudoprimes to base 2 above 2^32 pass Miller-Rabin and fail BPSW.
TEST(VeltrumBpsw, StrongBase2PseudoprimesFailLucas) {
  for (const char* text :
       {"3215031751", "2152302898747", "3474749660383", "341550071728321", "3825123056546413051",
        "318665857834031151167461", "3317044064679887385961981"}) {
    Natural n = ToNat(mpz_class(text));
    Montgomery mont(n);
    EXPECT_TRUE(IsStrongProbablePrimeBase2(mont, n)) << text;
    EXPECT_FALSE(IsStrongLucasProbablePrime(mont, n)) << text;
    EXPECT_FALSE(IsPrime(n)) << text;
  }
}

// The strong Lucas test alone, over every odd number from 101 to 130141:
// the composites it passes are exactly the known strong Lucas pseudoprimes
// (Selfridge parameters) of that range, none of which fools Miller-Rabin,
// and it passes every prime.
TEST(VeltrumBpsw, StrongLucasPseudoprimesAreExactlyTheKnownOnes) {
  const std::vector<uint32_t> known = {5459,  5777,  10877, 16109, 18971,  22499,  24569,  25199,
                                       40309, 58519, 75077, 97439, 100127, 113573, 115639, 130139};
  std::vector<uint32_t> found;
  for (uint32_t n = 101; n <= 130141; n += 2) {
    Natural nat = FromU64(n);
    Montgomery mont(nat);
    bool lucas = IsStrongLucasProbablePrime(mont, nat);
    if (IsPrime32(n)) {
      ASSERT_TRUE(lucas) << n;
      ASSERT_TRUE(IsStrongProbablePrimeBase2(mont, nat)) << n;
    } else if (lucas) {
      found.push_back(n);
      EXPECT_FALSE(IsStrongProbablePrimeBase2(mont, nat)) << n;
    }
  }
  EXPECT_EQ(found, known);
}

// BPSW against trial division on random odd numbers just above 2^32 (through
// IsPrime) and on squares of primes, which have no Selfridge parameter.
TEST(VeltrumBpsw, AgreesWithGmpAbove2To32) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("AgreesWithGmpAbove2To32");
  for (int i = 0; i < 20000; ++i) {
    mpz_class n = RandomBits(rng, 33 + static_cast<unsigned>(rng() % 60)) | 1;
    ASSERT_EQ(IsPrime(ToNat(n)), mpz_probab_prime_p(n.get_mpz_t(), 30) != 0) << n;
  }
  for (uint32_t p : {65537u, 1000003u, 4294967291u}) {
    Natural sq = ToNat(mpz_class(p) * p);
    EXPECT_FALSE(IsBailliePswPrime(sq)) << p;
  }
}

}  // namespace
}  // namespace veltrum::test
