// The square root step of the quadratic sieve: for a subset of relations
// whose product of right sides is a square, X = product of the A x + B and
// Y = square root of the product of the right sides, both mod n, found from
// the halved exponent of each prime (no big square root is taken). Then
// X^2 = Y^2 mod n, and gcd(X - Y, n) is a proper factor for at least half
// of the subsets when n has two distinct prime factors.
// Cost: O(r k^2) word operations for r values of k limbs; memory O(F).
#pragma once
#include <cstdint>
#include <vector>

#include "siqs_factor_base.h"
#include "siqs_relations.h"
#include "veltrum/natural.hpp"

namespace veltrum {

// gcd(X - Y, n) for the subset, when it is a proper factor of n.
bool SiqsSquareRoot(const SiqsFactorBase& base, const Natural& n,
                    const std::vector<SiqsRelation>& relations, const std::vector<uint32_t>& subset,
                    Natural* factor);

}  // namespace veltrum
