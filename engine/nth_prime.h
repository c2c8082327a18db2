// The n-th prime (2 is the first) for 1 <= n <= 203280221 = pi(2^32).
//
// Within the tables it is a look-up: SmallPrimes for n <= 192836, TopPrimes
// for n > 203276125. Elsewhere: x = li^-1(n) (Newton's method on the
// logarithmic integral, Ramanujan's series), which lies below the n-th
// prime throughout this range because li(x) > pi(x) there; then pi(x) by
// PrimePiLookup or LehmerPi, and the remaining n - pi(x) primes counted in
// a reentrant packed sieve (packed_sieve.h) from x on.
//
// Cost: one LehmerPi (about a millisecond near 2^32) and a sieve over the
// gap between li^-1(n) and p_n, at most a few times sqrt(p_n) numbers.
// Memory: that of LehmerPi and of one PackedSieve. Not reentrant only
// through LehmerPi, whose partial sieve is process-wide: one n-th prime at
// a time. Reads no QueryState and no Generate sieve state.
#pragma once
#include <cstdint>

namespace taravel {

inline constexpr uint32_t LargestNthPrimeIndex = 203280221;

// The n-th prime, 1 <= n <= LargestNthPrimeIndex; needs the start-up tables.
uint32_t NthPrime(uint32_t n);

// li^-1(n) rounded down, a number below the n-th prime for n > 192836.
uint32_t NthPrimeEstimate(uint32_t n);

}  // namespace taravel
