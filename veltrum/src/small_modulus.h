// Remainders of big numbers by a one-word modulus m (up to a limb: 64 bits
// with 64-bit limbs, 32 bits on i686), for trial division and sieving. Each
// limb costs one 2-by-1 division by the normalized m with a precomputed
// reciprocal (Moeller and Granlund, "Improved division by invariant
// integers", 2011): two word multiplications and a few additions, no
// division instruction (on i686 a 64-bit division is a library call).
#pragma once
#include <cstdint>

#include "veltrum/natural.hpp"

namespace veltrum {

constexpr uint64_t kMaxSmallModulus = static_cast<Limb>(~static_cast<Limb>(0));

class SmallModulus {
 public:
  // 1 <= m <= kMaxSmallModulus.
  explicit SmallModulus(uint64_t m);
  uint64_t Value() const { return m_; }
  // a mod m.
  uint64_t Of(const Natural& a) const;
  // a mod m[j] for j < 4 in one pass over a: the four division chains are
  // independent, so their multiplications overlap.
  static void Of4(const Natural& a, const SmallModulus* const m[4], uint64_t r[4]);

 private:
  Limb m_;
  int shift_;        // m << shift_ has its top bit set
  Limb reciprocal_;  // floor((B^2 - 1) / (m << shift_)) - B, B = 2^limb bits
};

}  // namespace veltrum
