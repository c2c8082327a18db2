// Sums, differences, absolute values, decimal shifts and base conversion on
// random signed numbers of every size up to 1300 digits, against GMP.
#include <gtest/gtest.h>

#include "api_objects.h"
#include "test_support.h"

namespace veltrum::test {
namespace {

// Sizes from 1 to 1300 digits, dense at the small end where word
// boundaries (9 decimal digits, 19 and 38 for 64-bit limbs) sit close.
std::vector<unsigned> Sizes() {
  // Steps of 1 up to 39, then steps of 53 (40, 93, ..., 1259); the next step passes 1300, so 1300
  // itself is added after the loop.
  std::vector<unsigned> sizes;
  for (unsigned d = 1; d <= 1300; d += d < 40 ? 1 : 53)
    sizes.push_back(d);
  sizes.push_back(1300);
  return sizes;
}

// The sign comes from the low bit of a fresh draw, so about half the values are negative.
mpz_class RandomSigned(std::mt19937_64& rng, unsigned digits) {
  mpz_class v = RandomDigits(rng, digits);
  return (rng() & 1) ? mpz_class(-v) : v;
}

TEST(VeltrumArithmetic, DecimalSumsMatchGmp) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("DecimalSumsMatchGmp");
  Dec a, b, sum;
  for (unsigned da : Sizes()) {
    unsigned db = 1 + static_cast<unsigned>(rng() % 1300);
    mpz_class x = RandomSigned(rng, da),
              y = (rng() % 4 == 0) ? mpz_class(-x + 1) : RandomSigned(rng, db);
    a.Set(x);
    b.Set(y);
    VD_add(sum.get(), a.get(), b.get());
    ASSERT_EQ(sum.Value(), x + y) << x << " + " << y;
    // The target aliases an operand here; a is overwritten, which is harmless because the next
    // round sets it again.
    VD_add(a.get(), a.get(), b.get());  // the target may be an operand
    ASSERT_EQ(a.Value(), x + y);
    // Here all three handles are the same object, and the expected value is 2y.
    VD_add(b.get(), b.get(), b.get());
    ASSERT_EQ(b.Value(), 2 * y);
  }
}

TEST(VeltrumArithmetic, BinaryDifferencesMatchGmp) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("BinaryDifferencesMatchGmp");
  Bin x, y, diff;
  for (unsigned dx : Sizes()) {
    unsigned dy = 1 + static_cast<unsigned>(rng() % 1300);
    // In a quarter of the cases vy equals vx, so the difference must be exactly zero.
    mpz_class vx = RandomSigned(rng, dx), vy = (rng() % 4 == 0) ? vx : RandomSigned(rng, dy);
    x.Set(vx);
    y.Set(vy);
    VB_sub(diff.get(), x.get(), y.get());
    ASSERT_EQ(diff.Value(), vx - vy) << vx << " - " << vy;
    VB_sub(x.get(), x.get(), y.get());
    ASSERT_EQ(x.Value(), vx - vy);
    // Subtracting a handle from itself into itself must give zero.
    VB_sub(y.get(), y.get(), y.get());
    ASSERT_EQ(y.Value(), 0);
  }
}

TEST(VeltrumArithmetic, AbsAndDecimalRightShiftMatchGmp) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("AbsAndDecimalRightShiftMatchGmp");
  Dec d;
  for (unsigned digits : Sizes()) {
    mpz_class v = RandomSigned(rng, digits);
    // Shifts of 8, 9 and 10 straddle the 9-digit word. digits - 1 leaves one digit, digits leaves
    // none, and digits + 5 runs past the end. The last entry is a random shift in [0, digits].
    unsigned shifts[] = {0,      1,          8,
                         9,      10,         digits - 1,
                         digits, digits + 5, static_cast<unsigned>(rng() % (digits + 1))};
    for (unsigned n : shifts) {
      d.Set(v);
      VD_decRShift(d.get(), n);
      mpz_class expected;
      mpz_class ten_n;
      mpz_ui_pow_ui(ten_n.get_mpz_t(), 10, n);
      // Truncating division: negative values lose digits like their magnitude and keep the sign,
      // e.g. -1234 shifted by 2 gives -12.
      mpz_tdiv_q(expected.get_mpz_t(), v.get_mpz_t(), ten_n.get_mpz_t());
      ASSERT_EQ(d.Value(), expected) << v << " >> " << n;
      ASSERT_EQ(VD_getDigits(d.get()),
                expected == 0 ? 1 : expected.get_str().size() - (expected < 0));
    }
    d.Set(v);
    VD_abs(d.get());
    ASSERT_EQ(d.Value(), abs(v));
  }
}

// The window keeps the leading 1024 digits of a longer number.
TEST(VeltrumArithmetic, KeepsLeading1024Digits) {
  auto rng = SeededRandom("KeepsLeading1024Digits");
  mpz_class v = RandomDigits(rng, 1300);
  Dec d(v);
  // The shift drops all but the top 1024 digits, so the text must equal the first 1024 characters
  // of v.
  VD_decRShift(d.get(), VD_getDigits(d.get()) - 1024);
  EXPECT_EQ(d.Text(), v.get_str().substr(0, 1024));
}

TEST(VeltrumArithmetic, BaseConversionRoundTripsAndBitCounts) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("BaseConversionRoundTripsAndBitCounts");
  Bin b;
  Dec back;
  for (unsigned bits = 1; bits <= 4400; bits += bits < 140 ? 1 : 97) {
    mpz_class v = RandomBits(rng, bits);
    if (rng() & 1) v = -v;
    Dec d(v);
    VB_set_hi(b.get(), d.get());
    // The count must equal bits even after the sign flip at the line above, so it measures the
    // magnitude.
    ASSERT_EQ(VB_getBits(b.get()), bits);
    VD_set_hx(back.get(), b.get());
    ASSERT_EQ(back.Value(), v) << bits << " bits";
  }
  // Powers of two and their neighbours cross every limb boundary.
  for (unsigned e = 0; e <= 4100; e += e < 200 ? 1 : 64) {
    mpz_class p = mpz_class(1) << e;
    for (const mpz_class& v : {mpz_class(p - 1), p, mpz_class(p + 1)}) {
      b.Set(v);
      ASSERT_EQ(b.Value(), v);
      // mpz_sizeinbase reports 1 for zero, so one is subtracted. Only p - 1 at e = 0 is zero, and
      // it must count 0 bits.
      ASSERT_EQ(VB_getBits(b.get()), mpz_sizeinbase(v.get_mpz_t(), 2) - (v == 0));
    }
  }
}

TEST(VeltrumArithmetic, SwapExchangesValues) {
  Bin x(mpz_class("-123456789012345678901234567890")), y(mpz_class(7));
  VB_swap(x.get(), y.get());
  EXPECT_EQ(x.Value(), 7);
  EXPECT_EQ(y.Value(), mpz_class("-123456789012345678901234567890"));
  // Swapping a handle with itself must leave its value unchanged.
  VB_swap(x.get(), x.get());
  EXPECT_EQ(x.Value(), 7);
}

}  // namespace
}  // namespace veltrum::test
