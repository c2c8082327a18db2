// Barrett reduction by a 32-bit modulus, 32 bits of the dividend per step.
#include "small_modulus.h"

namespace veltrum {

SmallModulus::SmallModulus(uint32_t m) : m_(m), reciprocal_(m > 1 ? ~0ULL / m : 0) {}

uint32_t SmallModulus::Reduce(uint64_t x) const {
#if defined(__SIZEOF_INT128__)
  if (m_ > 1) {
    // q <= x / m and x - q m < 3m, since the reciprocal is short by < 1 and
    // x < 2^64.
    uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(x) * reciprocal_) >> 64);
    uint64_t r = x - q * m_;
    while (r >= m_)
      r -= m_;
    return static_cast<uint32_t>(r);
  }
#endif
  return static_cast<uint32_t>(x % m_);
}

uint32_t SmallModulus::Of(const Natural& a) const {
  uint64_t rem = 0;
  for (size_t i = a.size(); i-- > 0;) {
    for (int shift = kLimbBits - 32; shift >= 0; shift -= 32) {
      rem = Reduce(rem << 32 | static_cast<uint32_t>(a[i] >> shift));
    }
  }
  return static_cast<uint32_t>(rem);
}

}  // namespace veltrum
