// One-word remainders: 2-by-1 division with a reciprocal, limb by limb from
// the top. a mod m = ((a << shift) mod (m << shift)) >> shift; the shifted
// limbs are fed from the top without shifting a.
#include "small_modulus.h"

#include <bit>

namespace veltrum {

namespace {

// (u1 B + u0) mod d for normalized d and u1 < d.
inline Limb Remainder2By1(Limb u1, Limb u0, Limb d, Limb v) {
  Wide q = static_cast<Wide>(v) * u1 + (static_cast<Wide>(u1) << kLimbBits | u0);
  Limb q1 = High(q) + 1, q0 = Low(q);
  Limb r = u0 - q1 * d;
  // Both corrections as masks: the first is taken about half the time, so a
  // branch would be mispredicted as often.
  r += d & (static_cast<Limb>(0) - static_cast<Limb>(r > q0));
  r -= d & (static_cast<Limb>(0) - static_cast<Limb>(r >= d));
  return r;
}

// The bits of `low` that a left shift by `shift` (0 <= shift < limb bits)
// carries into the next limb; 0 for shift 0.
inline Limb CarriedBits(Limb low, int shift) {
  return (low >> 1) >> (kLimbBits - 1 - shift);
}

}  // namespace

SmallModulus::SmallModulus(uint64_t m)
    : m_(static_cast<Limb>(m)), shift_(std::countl_zero(static_cast<Limb>(m))) {
  Limb d = m_ << shift_;
  reciprocal_ = Low(~static_cast<Wide>(0) / d);  // minus B: the low limb
}

uint64_t SmallModulus::Of(const Natural& a) const {
  if (a.empty()) return 0;
  const Limb d = m_ << shift_;
  Limb r = CarriedBits(a.back(), shift_);
  for (size_t i = a.size(); i-- > 0;) {
    Limb low = i > 0 ? a[i - 1] : 0;
    r = Remainder2By1(r, a[i] << shift_ | CarriedBits(low, shift_), d, reciprocal_);
  }
  return r >> shift_;
}

void SmallModulus::Of4(const Natural& a, const SmallModulus* const m[4], uint64_t out[4]) {
  if (a.empty()) {
    for (int j = 0; j < 4; ++j)
      out[j] = 0;
    return;
  }
  Limb d[4], v[4], r[4];
  int s[4];
  for (int j = 0; j < 4; ++j) {
    s[j] = m[j]->shift_;
    d[j] = m[j]->m_ << s[j];
    v[j] = m[j]->reciprocal_;
    r[j] = CarriedBits(a.back(), s[j]);
  }
  for (size_t i = a.size(); i-- > 0;) {
    Limb high = a[i], low = i > 0 ? a[i - 1] : 0;
    for (int j = 0; j < 4; ++j)
      r[j] = Remainder2By1(r[j], high << s[j] | CarriedBits(low, s[j]), d[j], v[j]);
  }
  for (int j = 0; j < 4; ++j)
    out[j] = r[j] >> s[j];
}

}  // namespace veltrum
