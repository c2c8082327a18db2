// The primes of an interval [low, high) for high up to 2^44, by a
// segmented sieve of Eratosthenes over odd numbers with the odd primes
// below 2^22 (small_primes.h): segments of 2^18 odd numbers (32 KiB of
// flags, one byte each would not fit the first-level cache).
// Cost O((high - low) log log high + pi(sqrt(high)) * segments) operations;
// memory one segment.
#pragma once
#include <cstdint>
#include <functional>

namespace veltrum {

// Calls visit(p) for each prime low <= p < high in ascending order while it
// returns true; false when visit stopped it.
bool ForEachPrime(uint64_t low, uint64_t high, const std::function<bool(uint64_t)>& visit);

}  // namespace veltrum
