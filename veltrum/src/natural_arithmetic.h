// Multiplication, division and the number theory of non-negative integers
// (veltrum/natural.hpp) that factoring needs: products, quotients and remainders,
// greatest common divisors, inverses modulo m, powers and integer roots.
//
// Sources: Knuth, TAOCP vol. 2, 4.3.1 (schoolbook multiplication; division,
// Algorithm D, with the normalizing shift and the two-limb test of the
// trial quotient), 4.5.2 (the binary gcd, Algorithm B, here a word at a
// time), 4.5.2 and 4.6.3 (Euclid's extended algorithm, exponentiation by
// squaring); Newton's iteration for k-th roots (Crandall and Pomerance,
// "Prime Numbers", 9.2.2). The numbers here have at most a few hundred
// limbs, so the schoolbook product is used throughout (Karatsuba would gain
// little below about 40 limbs, and the hot loops of factoring multiply in
// Montgomery form, montgomery.h, anyway).
// Cost for operands of m and n limbs: Mul O(m n) word products; DivMod
// O((m - n) n);
// Gcd O(n^2) word operations (one subtraction and shift per step);
// ModInverse O(n^2) divisions' worth; Root O(log b) Newton steps of O(b^2 /
// k) bit operations each; PerfectPower tests each prime exponent p < b by
// residues modulo 8 small primes first (O(n) each) and takes the root only
// where they allow it. Memory O(m + n) limbs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veltrum/natural.hpp"

namespace veltrum {

Natural Mul(const Natural& a, const Natural& b);
Natural Square(const Natural& a);
// a * 2^bits.
Natural ShiftLeft(const Natural& a, size_t bits);
// The number of low zero bits of a > 0.
size_t TrailingZeros(const Natural& a);

// quotient = a / b, remainder = a mod b for b > 0; either pointer may be null
// and either may alias a or b.
void DivMod(const Natural& a, const Natural& b, Natural* quotient, Natural* remainder);
Natural Div(const Natural& a, const Natural& b);
Natural Mod(const Natural& a, const Natural& b);
// a mod d for any 0 < d < 2^64.
uint64_t ModU64(const Natural& a, uint64_t d);

// gcd(a, b); gcd(0, b) = b.
Natural Gcd(const Natural& a, const Natural& b);
// The inverse of a modulo m > 1, in [0, m); false when gcd(a, m) != 1.
bool ModInverse(const Natural& a, const Natural& m, Natural* inverse);

// base^exponent (0^0 = 1).
Natural Pow(const Natural& base, unsigned exponent);
// (a * b) mod m and base^exponent mod m for m > 0, any m (no Montgomery
// form: for odd moduli and long exponents montgomery.h is faster).
Natural MulMod(const Natural& a, const Natural& b, const Natural& m);
Natural PowMod(const Natural& base, const Natural& exponent, const Natural& m);
// floor(a^(1/k)) for k >= 1.
Natural Root(const Natural& a, unsigned k);
// Whether a = r^k for some k >= 2 and r >= 2; then the smallest such r and
// the largest such k. 0 and 1 are not perfect powers here.
bool PerfectPower(const Natural& a, Natural* root, unsigned* exponent);

}  // namespace veltrum
