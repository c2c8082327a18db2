// Exact division of numbers below 2^128 by an odd divisor below 2^32,
// without a division instruction (Granlund and Montgomery, "Division by
// invariant integers using multiplication", PLDI 1994, section 9): with
// d' = 1 / d mod 2^128, x is a multiple of d exactly when x d' mod 2^128 is
// at most floor((2^128 - 1) / d), and then x d' mod 2^128 is the quotient.
// Cost: three 64-bit products and a comparison per test (a 128-bit product
// by halves where the compiler has no 128-bit integers); setup about a
// dozen products and four 64-bit divisions.
#pragma once
#include <cstdint>

namespace veltrum {

// A number below 2^128 as two 64-bit words.
struct Words128 {
  uint64_t low = 0, high = 0;
};

inline bool operator<=(const Words128& a, const Words128& b) {
  return a.high < b.high || (a.high == b.high && a.low <= b.low);
}

// The high word of the 128-bit product a b, from four 32-bit products.
inline uint64_t MulHigh64ByHalves(uint64_t a, uint64_t b) {
  const uint64_t a0 = static_cast<uint32_t>(a), a1 = a >> 32;
  const uint64_t b0 = static_cast<uint32_t>(b), b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + static_cast<uint32_t>(p01) + static_cast<uint32_t>(p10);
  return p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// The high word of the 128-bit product a b.
inline uint64_t MulHigh64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
  return MulHigh64ByHalves(a, b);
#endif
}

// a b mod 2^128.
inline Words128 MulLow128(const Words128& a, const Words128& b) {
  return {a.low * b.low, MulHigh64(a.low, b.low) + a.low * b.high + a.high * b.low};
}

class ExactDivisor {
 public:
  // d odd, 1 <= d < 2^32.
  explicit ExactDivisor(uint32_t d) {
    // Newton's iteration x = x (2 - d x) doubles the correct low bits; x = d
    // is right to 3 bits for odd d, six steps give 192 >= 128.
    Words128 x{d, 0};
    for (int i = 0; i < 6; ++i) {
      const Words128 dx = MulLow128({d, 0}, x);
      const Words128 two_minus{2 - dx.low, 0 - dx.high - (dx.low > 2 ? 1u : 0u)};
      x = MulLow128(x, two_minus);
    }
    inverse_ = x;
    // floor((2^128 - 1) / d) by long division in 32-bit digits.
    uint64_t remainder = 0, digits[4];
    for (uint64_t& digit : digits) {
      const uint64_t part = remainder << 32 | 0xffffffffu;
      digit = part / d;
      remainder = part % d;
    }
    limit_ = {digits[2] << 32 | digits[3], digits[0] << 32 | digits[1]};
  }

  // When d divides x: true, with x replaced by x / d.
  bool DivideExactly(Words128& x) const {
    const Words128 quotient = MulLow128(x, inverse_);
    if (!(quotient <= limit_)) return false;
    x = quotient;
    return true;
  }

 private:
  Words128 inverse_, limit_;
};

}  // namespace veltrum
