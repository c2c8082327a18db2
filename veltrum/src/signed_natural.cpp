// Sums and small products of signed Naturals.
#include "signed_natural.h"

#include <cstdlib>

namespace veltrum {

SignedNatural Plus(const SignedNatural& a, const SignedNatural& b) {
  if (a.negative == b.negative) return {Add(a.magnitude, b.magnitude), a.negative};
  int order = Compare(a.magnitude, b.magnitude);
  // Equal magnitudes of opposite sign give the default value, zero with negative false.
  if (order == 0) return {};
  if (order > 0) return {Sub(a.magnitude, b.magnitude), a.negative};
  return {Sub(b.magnitude, a.magnitude), b.negative};
}

SignedNatural Negated(SignedNatural a) {
  // Zero keeps negative false.
  if (!IsZero(a.magnitude)) a.negative = !a.negative;
  return a;
}

SignedNatural TimesSmall(const SignedNatural& a, int64_t m) {
  SignedNatural product = a;
  // |m| < 2^32, so the cast keeps it exactly (m = -5 multiplies by 5).
  MulSmallAdd(product.magnitude, static_cast<uint32_t>(m < 0 ? -m : m), 0);
  Normalize(product.magnitude);
  // The sign is negative when exactly one factor is, unless the product is zero, as it is for m =
  // 0.
  product.negative = !IsZero(product.magnitude) && (a.negative != (m < 0));
  return product;
}

}  // namespace veltrum
