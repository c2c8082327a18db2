// Signed integers as a sign and a Natural magnitude, with the few
// operations the quadratic sieve's polynomials need: sums, products by
// small signed numbers and exact division by a small number. Zero is never
// negative. Each operation is linear in the limbs.
#pragma once
#include <cstdint>

#include "veltrum/natural.hpp"

namespace veltrum {

struct SignedNatural {
  Natural magnitude;
  bool negative = false;
};

SignedNatural Plus(const SignedNatural& a, const SignedNatural& b);
SignedNatural Negated(SignedNatural a);
// a * m for |m| < 2^32.
SignedNatural TimesSmall(const SignedNatural& a, int64_t m);

}  // namespace veltrum
