// The two halves of the Baillie-PSW test on an odd n >= 3 with no factor
// below 2^16 (callers trial-divide first).
//
// Sources: the strong probable-prime test of Miller (1976) and Rabin (1980);
// the strong Lucas test and its pairing with base 2 from Baillie and
// Wagstaff, "Lucas pseudoprimes" (1980), with Selfridge's choice of D from
// Pomerance, Selfridge and Wagstaff (1980).
// Cost for n of b bits, k limbs (both in Montgomery form, so with no
// division): the base-2 test b Montgomery squares, 1.5 b k^2 word products;
// the Lucas test per bit one product and two squares, 5 b k^2 word products,
// after a few Jacobi symbols of one-word numbers. So O(b^3) bit operations,
// about 6.5 b k^2 word products for the whole test; memory O(k) limbs.
#pragma once
#include "veltrum/montgomery.hpp"

namespace veltrum {

// Strong (Miller-Rabin) probable-prime test to base 2. Base 2 makes the
// multiplications of the square-and-multiply ladder plain doublings, so the
// cost is one Montgomery square per bit of n.
bool IsStrongProbablePrimeBase2(const Montgomery& mont, const Natural& n);

// Strong Lucas probable-prime test with Selfridge's parameters: the first D
// of 5, -7, 9, -11, ... with Jacobi(D/n) = -1, P = 1, Q = (1 - D) / 4.
// Perfect squares (for which no such D exists) are reported composite.
bool IsStrongLucasProbablePrime(const Montgomery& mont, const Natural& n);

// Jacobi symbol (a / n) for odd n >= 3 and small signed a.
int JacobiSmall(long long a, const Natural& n);

}  // namespace veltrum
