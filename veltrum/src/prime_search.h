// The nearest prime above or below a non-negative integer.
//
// Below 2^32 candidates are decided exactly by trial division. Above, the
// odd candidates of a window of about 0.35 * bits numbers are first sieved
// by the odd primes up to a bound that grows with the size (2^10 to 2^20),
// from residues computed once per search and advanced per window; only the
// survivors get the Baillie-PSW test, in order, until one passes.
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
