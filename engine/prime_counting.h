// pi(x), the number of primes <= x, for every unsigned 32-bit x.
//
// PrimePiLookup answers from the start-up tables (x <= 2643900, powers of two,
// the neighbourhoods of 10^7, 10^8 and 10^9, x >= 4294875367) and returns -1
// elsewhere. LehmerPi applies Meissel's formula
//   pi(x) = phi(x, a) + a - 1 - P2(x, a),  a = pi(cbrt(x)),
// where every pi(x / p) of P2 is a look-up in SmallPrimes (x / p < x^(2/3)).
// Phi sums the leaves of the recursion phi(x, a) = phi(x, a - 1) -
// phi(x / p_a, a - 1): the ordinary ones from PhiTable, the special ones by
// counting in one partial sieve of 1..x / y (y about 3 cbrt(x)).
//
// Sources: Meissel's formula (1870) in the form Lehmer (1959) evaluated with
// a = pi(cbrt(x)), so that P2 is the only correction term; the split of
// phi(x, a) into ordinary and special leaves is that of Lagarias, Miller and
// Odlyzko (1985), here with the special leaves counted by a running bit count
// over the sieve instead of their binary tree.
//
// Cost, with a = pi(cbrt(x)), y = 3 cbrt(x) and z = x / y:
//   PrimePiLookup  O(log x): a binary search in one table; memory O(1).
//   LehmerPi       P2: pi(sqrt(x)) - a terms, O(sqrt(x) / log x), each a
//                  galloping search a few entries below the last; then Phi.
//   Phi            O(y) ordinary leaves from PhiTable; the sieve of 1..z,
//                  O(z log log z); and for each of the a - 7 primes p_8 ..
//                  p_a one pass of bit counts over the z / 240 sieve words:
//                  O(a z) = O(x / log x) word operations in all, about 0.9
//                  million 64-bit bit counts at x = 2^32 (a = 257, z =
//                  881018). Memory O(z) bits and O(y) leaf numbers: fixed
//                  arrays of 88 KB and 98 KB, sized for the largest x, beside
//                  the start-up tables PhiTable (2 MB) and SmallPrimes (771 KB).
#pragma once
#include <cstdint>

namespace taravel {

// pi(x) from the tables, or -1 when no shortcut applies.
int32_t PrimePiLookup(uint32_t x);

// pi(x) by Meissel's formula, for 2643900 < x <= 4294967295.
uint32_t LehmerPi(uint32_t x);

// phi(x, a): integers in 1..x divisible by none of the first a primes, for
// x >= 1 and 7 <= a <= 257. Not reentrant: its partial sieve is a
// process-wide working array (like the wheel sieve's).
uint32_t Phi(uint32_t x, uint32_t a);

// Phi counts bits with the processor's instruction where it has one. Set,
// this selects the portable count that serves the others (for tests).
extern bool PhiPortableBitCount;

}  // namespace taravel
