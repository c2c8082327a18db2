// The nearest prime above or below a non-negative integer.
//
// Below 2^32 candidates are decided exactly by trial division. Above, a
// window of max(1024, bits) odd candidates is first sieved by the odd primes
// up to a bound that grows with the size (bits^2 / 4, between 2^10 and 2^22),
// from residues computed once per search and advanced per window; only the
// survivors get the Baillie-PSW test, in order, until one passes. The window
// spans about three average prime gaps, so one usually suffices.
//
// Cost for n of b bits, k limbs, sieving bound B: the residues once, O(k) word
// operations per group of small primes (several primes to a word); per window
// O(W + pi(B)) to sieve its W candidates. Of the about b ln 2 / 2 odd numbers
// before the prime, a share of about 1.12 / ln B survives the sieve (Mertens'
// theorem) and gets BPSW, most failing in its base-2 half (1.5 b k^2 word
// products); so O(b^4 / log b) bit operations expected. Memory: 8 bytes per
// sieving prime (at most 2.4 MB at B = 2^22) and W flag bytes, beside the
// shared table of the odd primes below 2^22 (1.2 MB).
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
