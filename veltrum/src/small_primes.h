// The odd primes below 2^22, made once by a sieve of Eratosthenes on first
// use (thread-safe static initialization), for trial division and sieving.
#pragma once
#include <cstdint>
#include <vector>

namespace veltrum {

constexpr uint32_t kSmallPrimeLimit = 1u << 22;

// 3, 5, 7, ... up to kSmallPrimeLimit, ascending.
const std::vector<uint32_t>& OddSmallPrimes();

// Exact primality of a 32-bit number by trial division.
bool IsPrime32(uint32_t n);

}  // namespace veltrum
