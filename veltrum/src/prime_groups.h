// The odd small primes packed, in order, into products that fit one
// SmallModulus (two to three primes per 64-bit word near 2^22, more below),
// so that one pass over a big number yields the remainders of several
// primes. Made once, on first use.
#pragma once
#include <cstdint>
#include <vector>

#include "small_modulus.h"
#include "veltrum/natural.hpp"

namespace veltrum {

struct PrimeGroup {
  SmallModulus product;
  uint32_t first;  // index of its first prime in OddSmallPrimes()
  uint32_t count;
};

// The groups of the table OddPrimesUpTo(bound), made on first use.
const std::vector<PrimeGroup>& PrimeGroupsUpTo(uint32_t bound);

// n mod p for the odd primes p <= bound, in the order of OddSmallPrimes().
std::vector<uint32_t> SmallPrimeResidues(const Natural& n, uint32_t bound);

// Whether an odd prime p <= bound divides n; n must exceed bound. Groups go
// smallest primes first, so most numbers leave after the first few.
bool HasSmallFactor(const Natural& n, uint32_t bound);

// Whether an odd prime p <= bound divides q or 2q + 1 without being that
// number: both remainders come from the same pass (2q + 1 = 2r + 1 mod p), and
// a q or 2q + 1 that is itself a small prime is kept (q = 3 for 7, 5 for 11).
bool HasSmallFactorInSafePair(const Natural& q, uint32_t bound);

}  // namespace veltrum
