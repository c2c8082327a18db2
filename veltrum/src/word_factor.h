// Factoring numbers below 2^64 entirely in machine words: Montgomery
// multiplication modulo a 64-bit odd n with one 128-bit product per step
// (unsigned __int128 where the compiler has it, else four 32-bit products),
// an exact primality test, and Pollard-Brent rho.
//
// Sources: Montgomery (1985) for the reduction; Miller-Rabin with the
// seven bases 2, 325, 9375, 28178, 450775, 9780504, 1795265022, which
// J. Sinclair found to decide every n < 2^64 exactly (checked against the
// Feitsma-Galway list of base-2 pseudoprimes); R. P. Brent, "An improved
// Monte Carlo factorization algorithm", BIT 20 (1980), with the gcds of
// 128 differences batched into one product.
// Cost: the primality test at most 7 * 64 modular squares; rho finds a
// prime factor p after about sqrt(p) steps of three products each (so at
// most about 2^16 steps for n < 2^64 with trial division up to 2^16, well
// under a millisecond), its gcds one per 128 steps. Memory O(1).
#pragma once
#include <cstdint>
#include <vector>

namespace veltrum {

// Exact primality of any n < 2^64.
bool IsPrimeU64(uint64_t n);

// A proper factor of the odd composite n (no prime power p^k with p < 3
// needed: any odd composite works), or 0 when rho with this constant
// failed (then the caller tries another c).
uint64_t PollardBrentRhoU64(uint64_t n, uint64_t c);

// The prime factors of n >= 2, ascending with repeats, appended to `primes`.
void FactorU64(uint64_t n, std::vector<uint64_t>* primes);

}  // namespace veltrum
