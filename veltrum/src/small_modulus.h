// Remainders of big numbers by a one-word modulus m, for trial division and
// sieving. With 64-bit limbs and 128-bit products, m may have up to 64 bits:
// each limb costs one 2-by-1 division by the normalized m with a precomputed
// reciprocal (Moeller and Granlund, "Improved division by invariant
// integers", 2011): two multiplications and a few additions, no division.
// Elsewhere (i686) m has up to 32 bits and each 32-bit half of a limb costs
// one 64-bit division.
#pragma once
#include <cstdint>

#include "natural.h"

namespace veltrum {

#if defined(__SIZEOF_INT128__) && !(defined(VELTRUM_LIMB_BITS) && VELTRUM_LIMB_BITS == 32)
#define VELTRUM_WORD_MODULUS 1
constexpr uint64_t kMaxSmallModulus = UINT64_MAX;
#else
constexpr uint64_t kMaxSmallModulus = UINT32_MAX;
#endif

class SmallModulus {
 public:
  // 1 <= m <= kMaxSmallModulus.
  explicit SmallModulus(uint64_t m);
  uint64_t Value() const { return m_; }
  // a mod m.
  uint64_t Of(const Natural& a) const;

 private:
  uint64_t m_;
#ifdef VELTRUM_WORD_MODULUS
  int shift_;            // m << shift_ has its top bit set
  uint64_t reciprocal_;  // floor((2^128 - 1) / (m << shift_)) - 2^64
#endif
};

}  // namespace veltrum
