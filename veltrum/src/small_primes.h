// The odd primes below 2^22, for trial division and sieving, in three
// tables (below 2^16, 2^20 and 2^22), each made once by a sieve of
// Eratosthenes on first use (thread-safe static initialization).
#pragma once
#include <cstdint>
#include <vector>

namespace veltrum {

constexpr uint32_t kSmallPrimeLimit = 1u << 22;

// 3, 5, 7, ... up to kSmallPrimeLimit, ascending.
const std::vector<uint32_t>& OddSmallPrimes();

// The smallest of the tables that holds every odd prime <= bound (all of
// them from kSmallPrimeLimit on); each is a prefix of OddSmallPrimes().
const std::vector<uint32_t>& OddPrimesUpTo(uint32_t bound);

// Exact primality of a 32-bit number by trial division.
bool IsPrime32(uint32_t n);

}  // namespace veltrum
