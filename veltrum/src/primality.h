// Primality of a non-negative integer: exact trial division below 2^32,
// otherwise trial division by the primes below 2^16 and then Baillie-PSW
// (strong base-2 Miller-Rabin, then strong Lucas). BPSW has no known
// pseudoprime at all and none exists below 2^64, so the answer is exact
// there.
#pragma once
#include "natural.h"

namespace veltrum {

bool IsPrime(const Natural& n);

// BPSW alone, for an odd n >= 2^32 that sieving has already cleared of small
// factors.
bool IsBailliePswPrime(const Natural& n);

}  // namespace veltrum
