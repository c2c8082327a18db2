// Products, Knuth's division, gcds, inverses, powers and roots of limb
// vectors against GMP on random operands of 1 to 60 limbs, with the
// divisors that exercise Algorithm D's corrections (top limb 100...0 or
// all ones, remainders just below the divisor).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "natural_arithmetic.h"
#include "natural_mpz.h"
#include "test_support.h"

namespace veltrum::test {
namespace {

// Operands of random sizes, mostly plain random, some of the shapes that
// make Algorithm D's trial quotient too large: all ones, or a single high
// bit followed by zeros or by ones.
mpz_class Operand(std::mt19937_64& rng, unsigned maxBits) {
  // The bit length is drawn from [1, maxBits].
  unsigned bits = 1 + static_cast<unsigned>(rng() % maxBits);
  mpz_class one = 1;
  switch (rng() % 6) {
    case 0:
      // All ones, e.g. 4 bits gives 15 = 1111.
      return (one << bits) - 1;
    case 1:
      // One bit above the low ones with zeros between, e.g. 4 bits gives 16 + 3 = 19 = 10011.
      return (one << bits) + ((one << (bits / 2)) - 1);
    case 2:
      // Ones above a run of zeros, e.g. 6 bits gives 64 - 4 = 60 = 111100.
      return (one << bits) - (one << (bits / 3));
    default:
      return RandomBits(rng, bits);
  }
}

TEST(VeltrumNaturalArithmetic, ProductsAndDivisionMatchGmp) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("NaturalProductsAndDivision");
  for (int round = 0; round < 4000; ++round) {
    // On even rounds the divisor has at most 200 bits, so the quotients are much longer than the
    // divisor.
    mpz_class a = Operand(rng, 3800), b = Operand(rng, round % 2 == 0 ? 200 : 3800);
    ASSERT_EQ(ToMpz(Mul(ToNat(a), ToNat(b))), a * b) << a << " * " << b;
    // The quotient is a and the remainder is b - 1, the largest allowed, e.g. a = 5, b = 7 gives
    // 41 = 5 * 7 + 6.
    mpz_class dividend = round % 3 == 0 ? a * b + b - 1 : a;  // the largest remainder
    Natural q, r;
    DivMod(ToNat(dividend), ToNat(b), &q, &r);
    ASSERT_EQ(ToMpz(q), dividend / b) << dividend << " / " << b;
    ASSERT_EQ(ToMpz(r), dividend % b) << dividend << " mod " << b;
    // The 64-bit remainder is tested against the low 64 bits of b whenever b fits an unsigned
    // long, and on every fifth round.
    if (b.fits_ulong_p() || round % 5 == 0) {
      mpz_class small = b & ((mpz_class(1) << 64) - 1);
      if (small != 0) {
        uint64_t d = small.get_ui();
        // get_ui returns unsigned long, which can be narrower than 64 bits, so d is rebuilt from
        // two 32-bit halves.
        if (kLimbBits == 32 || sizeof(unsigned long) < 8) {
          d = static_cast<uint64_t>(mpz_class(small >> 32).get_ui()) << 32 |
              mpz_class(small & 0xffffffffu).get_ui();
        }
        ASSERT_EQ(mpz_class(ToMpz(FromU64(ModU64(ToNat(a), d)))), a % small);
      }
    }
  }
}

TEST(VeltrumNaturalArithmetic, AliasedOutputsAndShifts) {
  Natural a = ToNat(mpz_class("123456789012345678901234567890123456789")), b = ToNat(97);
  Natural q = a;
  // The quotient is written over the dividend it reads.
  DivMod(q, b, &q, nullptr);
  EXPECT_EQ(ToMpz(q), mpz_class("123456789012345678901234567890123456789") / 97);
  Natural r = a;
  // One object serves as dividend, divisor and remainder. x mod x is zero, and zero is the empty
  // limb vector.
  DivMod(r, r, nullptr, &r);
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(ToMpz(ShiftLeft(a, 131)), mpz_class("123456789012345678901234567890123456789") << 131);
  // 97 is odd, so the only trailing zeros are the 200 shifted in.
  EXPECT_EQ(TrailingZeros(ShiftLeft(b, 200)), 200u);
  EXPECT_TRUE(Mul(Natural(), a).empty());
  // A dividend smaller than the divisor gives an empty quotient, and the dividend itself as the
  // remainder.
  EXPECT_TRUE(Div(b, a).empty());
  EXPECT_EQ(ToMpz(Mod(b, a)), 97);
}

TEST(VeltrumNaturalArithmetic, GcdAndInverseMatchGmp) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("NaturalGcdAndInverse");
  for (int round = 0; round < 1500; ++round) {
    // Both operands share this factor, so their gcd is at least common. It is usually under 20
    // bits, but up to 300 bits every fourth round.
    mpz_class common = Operand(rng, round % 4 == 0 ? 300 : 20);
    mpz_class a = Operand(rng, 3400) * common, b = Operand(rng, 1700) * common;
    // Every tenth round has a = 0, where the gcd must be b itself.
    if (round % 10 == 0) a = 0;
    mpz_class g = gcd(a, b);
    ASSERT_EQ(ToMpz(Gcd(ToNat(a), ToNat(b))), g) << "gcd(" << a << ", " << b << ")";
    ASSERT_EQ(ToMpz(Gcd(ToNat(b), ToNat(a))), g);
    mpz_class m = b / common + 1, expected;
    Natural inverse;
    // m is at least 1 when common is nonzero. The test expects ModInverse to report no inverse
    // when m is 1, whatever mpz_invert says.
    bool exists = mpz_invert(expected.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t()) != 0 && m > 1;
    ASSERT_EQ(ModInverse(ToNat(a), ToNat(m), &inverse), exists) << a << " mod " << m;
    if (exists) {
      ASSERT_EQ(ToMpz(inverse), expected) << a << " mod " << m;
    }
  }
}

TEST(VeltrumNaturalArithmetic, PowersAndRootsMatchGmp) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("NaturalPowersAndRoots");
  for (int round = 0; round < 300; ++round) {
    // Every third round takes k from 2 to 41, the others from 2 to 7. The base has at most 3400 /
    // k bits, so the power stays near 3400 bits.
    unsigned k = 2 + static_cast<unsigned>(rng() % (round % 3 == 0 ? 40 : 6));
    mpz_class base = Operand(rng, 3400 / k), power;
    mpz_pow_ui(power.get_mpz_t(), base.get_mpz_t(), k);
    ASSERT_EQ(ToMpz(Pow(ToNat(base), k)), power);
    for (int delta = -1; delta <= 1; ++delta) {
      // Roots must floor, e.g. base 3 and k = 2 give roots 2, 3, 3 for 8, 9, 10.
      mpz_class a = power + delta, root;
      mpz_root(root.get_mpz_t(), a.get_mpz_t(), k);
      ASSERT_EQ(ToMpz(Root(ToNat(a), k)), root) << "root " << k << " of " << a;
      Natural r;
      unsigned e = 0;
      // GMP counts 0 and 1 as perfect powers, while PerfectPower must reject them, hence a > 1.
      bool perfect = mpz_perfect_power_p(a.get_mpz_t()) != 0 && a > 1;
      ASSERT_EQ(PerfectPower(ToNat(a), &r, &e), perfect) << a;
      if (perfect) {
        mpz_class back;
        mpz_pow_ui(back.get_mpz_t(), ToMpz(r).get_mpz_t(), e);
        ASSERT_EQ(back, a);
        // r is no perfect power itself, so e is the largest exponent
        ASSERT_FALSE(r.size() > 0 && mpz_perfect_power_p(ToMpz(r).get_mpz_t()) && ToMpz(r) > 1)
            << a;
      }
    }
    // The + 1 keeps the modulus nonzero.
    mpz_class exponent = Operand(rng, 300), modulus = Operand(rng, 600) + 1, expected;
    mpz_powm(expected.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(), modulus.get_mpz_t());
    ASSERT_EQ(ToMpz(PowMod(ToNat(base), ToNat(exponent), ToNat(modulus))), expected);
  }
  Natural r;
  unsigned e = 0;
  EXPECT_FALSE(PerfectPower(FromU64(0), &r, &e));
  EXPECT_FALSE(PerfectPower(FromU64(1), &r, &e));
  // 4096 is also 64^2 and 16^3, but the largest exponent must be chosen: base 2, exponent 12.
  EXPECT_TRUE(PerfectPower(FromU64(4096), &r, &e));
  EXPECT_EQ(ToU64(r), 2u);
  EXPECT_EQ(e, 12u);
}

}  // namespace
}  // namespace veltrum::test
