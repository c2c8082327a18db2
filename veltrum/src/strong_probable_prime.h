// The two halves of the Baillie-PSW test on an odd n >= 3 with no factor
// below 2^16 (callers trial-divide first).
#pragma once
#include "montgomery.h"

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
