// The pre-sieved patterns of the reentrant sieve: for groups of the primes
// 7 to 167, the bytes of one period of the numbers prime to every prime of
// the group, in the packed layout (packed_wheel.h).
//
// A group's pattern repeats every P bytes, P the product of its primes
// (30 P numbers). A segment starts as the AND of every group's pattern at
// its position, so these primes, which would strike most often, strike
// nothing: a segment of L bytes costs one pass of L bytes per group
// instead of about 8 L / p stores per prime p. (primesieve pre-sieves the
// same way, up to 163.)
//
// Built once, on first use, thread-safely (a function-local static), and
// read-only afterwards: about 230 KB in all.
#pragma once
#include <cstdint>
#include <vector>

namespace taravel {

inline constexpr uint32_t PresieveLargestPrime = 167;

struct PresievePattern {
  uint32_t period;             // bytes: the product of the group's primes
  std::vector<uint8_t> bytes;  // one period
};

// The groups, largest period first.
const std::vector<PresievePattern>& PresievePatterns();

// Writes into out[0 .. count) the AND of every pattern at byte positions
// first .. first + count - 1 of the packed layout.
void ApplyPresieve(uint8_t* out, uint32_t first, uint32_t count);

}  // namespace taravel
