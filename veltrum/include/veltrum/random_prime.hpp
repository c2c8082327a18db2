// Uniformly random primes of an exact bit size.
//
// Each try draws a fresh random number with the top bit set (and the low bit,
// above 2 bits) from the OS source and keeps it only if it is prime, so every
// prime of the size is equally likely. Tries are first rejected cheaply by
// trial division up to min(bits^2 / 64, 2^16) (remainders modulo one-word
// products of small primes, smallest primes first), then tested by BPSW.
// Cost for b bits, k limbs, trial bound T: about b ln 2 / 2 tries expected
// (the density of primes among odd numbers of b bits), each b random bits and
// a trial division that most leave after the first groups; a share of about
// 1.12 / ln T reaches BPSW (6.5 b k^2 word products at most, 1.5 b k^2 for
// most composites). O(b^4 / log b) bit operations expected; memory O(k).
#pragma once
#include <cstddef>

#include "veltrum/natural.hpp"

namespace veltrum {

constexpr size_t kMaxPrimeBits = 16384;

// A random prime of exactly `bits` bits (2 <= bits <= kMaxPrimeBits); false
// when bits is out of range or the random source fails.
bool RandomPrime(size_t bits, Natural& prime);

}  // namespace veltrum
