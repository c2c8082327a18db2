// Primality of a non-negative integer: exact trial division below 2^32,
// otherwise trial division by the primes below 2^16 and then Baillie-PSW
// (strong base-2 Miller-Rabin, then strong Lucas). BPSW has no known
// pseudoprime at all and none exists below 2^64, so the answer is exact
// there. Cost for n of b bits, k limbs: the trial division takes one pass
// of O(k) word operations per group of small primes (the 6541 odd primes
// below 2^16 packed several to a word, prime_groups.h), and most composites
// leave after the first groups; BPSW is O(b^3) bit operations, about
// 6.5 b k^2 word products (strong_probable_prime.h). Memory O(k) limbs.
#pragma once
#include "veltrum/natural.hpp"

namespace veltrum {

bool IsPrime(const Natural& n);

// BPSW alone, for an odd n >= 2^32 that sieving has already cleared of small
// factors.
bool IsBailliePswPrime(const Natural& n);

}  // namespace veltrum
