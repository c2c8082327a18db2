// pi(x), the number of primes <= x, for every unsigned 32-bit x.
//
// PrimePiLookup answers from the start-up tables (x <= 2643900, powers of two,
// the neighbourhoods of 10^7, 10^8 and 10^9, x >= 4294875367) and returns -1
// elsewhere. LehmerPi applies Meissel's formula
//   pi(x) = phi(x, a) + a - 1 - P2(x, a),  a = pi(cbrt(x)),
// where every pi(x / p) of P2 is a look-up in SmallPrimes (x / p < x^(2/3)).
// Phi recurses down to phi(y, 7), which is read from PhiTable.
#pragma once
#include <cstdint>

namespace taravel {

// pi(x) from the tables, or -1 when no shortcut applies.
int32_t PrimePiLookup(uint32_t x);

// pi(x) by Meissel's formula, for 2643900 < x <= 4294967295.
uint32_t LehmerPi(uint32_t x);

// phi(x, a): integers in 1..x divisible by none of the first a primes, for
// x >= 1 and 7 <= a <= 257.
uint32_t Phi(uint32_t x, uint32_t a);

}  // namespace taravel
