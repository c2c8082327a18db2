// The odd primes below 2^22, for trial division and sieving, in three
// tables (below 2^16, 2^20 and 2^22), each made once by a sieve of
// Eratosthenes on first use (thread-safe static initialization).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veltrum {

constexpr uint32_t kSmallPrimeLimit = 1u << 22;

// 3, 5, 7, ... up to kSmallPrimeLimit, ascending.
const std::vector<uint32_t>& OddSmallPrimes();

// The limits of the three tables, each a power of two, so that a table
// below one holds every odd prime up to it as well.
constexpr uint32_t kSmallPrimeTableLimits[] = {1u << 16, 1u << 20, kSmallPrimeLimit};

// The index into kSmallPrimeTableLimits of the smallest table that holds
// every odd prime <= bound (the last from kSmallPrimeLimit on). Whatever is
// kept per table (the groups of prime_groups.h) chooses by it too.
constexpr size_t SmallPrimeTableFor(uint32_t bound) {
  return bound <= kSmallPrimeTableLimits[0] ? 0 : bound <= kSmallPrimeTableLimits[1] ? 1 : 2;
}

// The smallest of the tables that holds every odd prime <= bound (all of
// them from kSmallPrimeLimit on); each is a prefix of OddSmallPrimes().
const std::vector<uint32_t>& OddPrimesUpTo(uint32_t bound);

// Exact primality of a 32-bit number by trial division.
bool IsPrime32(uint32_t n);

}  // namespace veltrum
