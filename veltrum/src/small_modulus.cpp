// One-word remainders: 2-by-1 division with a reciprocal, or 64-bit division.
#include "small_modulus.h"

namespace veltrum {

#ifdef VELTRUM_WORD_MODULUS

namespace {

using U128 = unsigned __int128;

// (u1 * 2^64 + u0) mod d for normalized d and u1 < d.
inline uint64_t Remainder2By1(uint64_t u1, uint64_t u0, uint64_t d, uint64_t v) {
  U128 q = static_cast<U128>(v) * u1 + ((static_cast<U128>(u1) << 64) | u0);
  uint64_t q1 = static_cast<uint64_t>(q >> 64) + 1, q0 = static_cast<uint64_t>(q);
  uint64_t r = u0 - q1 * d;
  if (r > q0) r += d;
  if (r >= d) r -= d;
  return r;
}

}  // namespace

SmallModulus::SmallModulus(uint64_t m) : m_(m), shift_(__builtin_clzll(m)) {
  uint64_t d = m << shift_;
  reciprocal_ = static_cast<uint64_t>(~static_cast<U128>(0) / d);  // minus 2^64: the low word
}

// a mod m = ((a << shift) mod (m << shift)) >> shift, the shifted limbs fed
// from the top.
uint64_t SmallModulus::Of(const Natural& a) const {
  const uint64_t d = m_ << shift_;
  uint64_t r = 0;
  if (shift_ == 0) {
    for (size_t i = a.size(); i-- > 0;)
      r = Remainder2By1(r, a[i], d, reciprocal_);
    return r;
  }
  if (a.empty()) return 0;
  r = a.back() >> (64 - shift_);
  for (size_t i = a.size(); i-- > 0;) {
    uint64_t low = i > 0 ? a[i - 1] >> (64 - shift_) : 0;
    r = Remainder2By1(r, a[i] << shift_ | low, d, reciprocal_);
  }
  return r >> shift_;
}

#else

SmallModulus::SmallModulus(uint64_t m) : m_(m) {}

uint64_t SmallModulus::Of(const Natural& a) const {
  uint64_t rem = 0;
  for (size_t i = a.size(); i-- > 0;) {
    for (int shift = kLimbBits - 32; shift >= 0; shift -= 32) {
      rem = (rem << 32 | static_cast<uint32_t>(a[i] >> shift)) % m_;
    }
  }
  return rem;
}

#endif

}  // namespace veltrum
