// The nearest prime above or below a non-negative integer.
//
// Below 2^32 candidates are decided exactly by trial division. Above, a
// window of max(1024, bits) odd candidates is first sieved by the odd primes
// up to a bound that grows with the size (bits^2 / 4, between 2^10 and 2^22),
// from residues computed once per search and advanced per window; only the
// survivors get the Baillie-PSW test, in order, until one passes. The window
// spans about three average prime gaps, so one usually suffices.
#pragma once
#include "natural.h"

namespace veltrum {

// The smallest prime > n.
Natural NextPrime(const Natural& n);

// The largest prime < n, or false when n <= 2.
bool PreviousPrime(const Natural& n, Natural& prime);

// The sieving bound used for numbers of `bits` bits.
uint32_t SieveBound(size_t bits);

}  // namespace veltrum
