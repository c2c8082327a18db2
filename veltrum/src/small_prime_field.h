// Arithmetic modulo a prime p below 2^32: powers, inverses and square roots,
// for the quadratic sieve's factor base and polynomial roots.
// Square roots by the algorithm of Tonelli and Shanks (Cohen, "A Course in
// Computational Algebraic Number Theory", 1993, algorithm 1.5.1): write
// p - 1 = 2^e q with q odd; O(log p) multiplications plus O(e^2) for the
// 2-power part. Inverses by the extended Euclidean algorithm, O(log p);
// residues by the Jacobi symbol.
#pragma once
#include <cstdint>

namespace veltrum {

// base^exponent mod m for 1 <= m < 2^32.
uint32_t PowMod32(uint32_t base, uint64_t exponent, uint32_t m);

// The inverse of a mod m, for gcd(a, m) = 1 and m >= 2.
uint32_t InverseMod32(uint32_t a, uint32_t m);

// True when a is a nonzero square modulo the odd prime p (the Jacobi symbol
// by quadratic reciprocity, O(log p) remainders).
bool IsQuadraticResidue(uint32_t a, uint32_t p);

// A root r of r^2 = a mod p, for the prime p and a a square mod p (0 gives
// 0); the other root is p - r. p = 2 gives a mod 2.
uint32_t SqrtModPrime(uint32_t a, uint32_t p);

}  // namespace veltrum
