// Segmented sieve of Eratosthenes over the odd numbers below 2^16, 2^20 or
// 2^22, one bit per odd number, in cache-sized segments: three tables, each
// made on first use, so that a process that needs only small primes (the
// primality test's trial division, factoring a 40-digit number) does not
// pay for the largest (about 2^22 bit writes and 1.2 MB, a few
// milliseconds).
#include "small_primes.h"

#include <algorithm>
#include <cmath>

namespace veltrum {

namespace {

// Odd numbers 2i + 1 by their index i, one bit each; a segment of 2^18
// indices (32 KB of bits) stays in the first-level cache while every
// sieving prime crosses it off, which a single pass over all 2^21 indices
// does not. The primes are read off a word at a time by counting trailing
// zeros, without a branch per number.
constexpr uint32_t kSegment = 1u << 18;

// The odd primes below sqrt(limit), by trial division.
std::vector<uint32_t> SievingPrimes(uint32_t limit) {
  std::vector<uint32_t> primes;
  for (uint32_t p = 3; p * p < limit; p += 2) {
    bool prime = true;
    for (uint32_t d = 3; d * d <= p && prime; d += 2)
      prime = p % d != 0;
    if (prime) primes.push_back(p);
  }
  return primes;
}

// The odd primes below limit, a power of two from 2^7 to 2^22.
std::vector<uint32_t> OddPrimesBelow(uint32_t limit) {
  const uint32_t odd_indices = limit / 2, segment = std::min(kSegment, odd_indices);
  const std::vector<uint32_t> sieving = SievingPrimes(limit);
  std::vector<uint32_t> next;  // the next index each sieving prime crosses off
  for (uint32_t p : sieving)
    next.push_back(p * p / 2);
  std::vector<uint32_t> list;
  list.reserve(static_cast<size_t>(1.2 * limit / std::log(static_cast<double>(limit))));
  std::vector<uint64_t> composite(segment / 64);
  for (uint32_t low = 0; low < odd_indices; low += segment) {
    std::fill(composite.begin(), composite.end(), 0);
    if (low == 0) composite[0] = 1;  // index 0 is the number 1
    const uint32_t high = low + segment;
    for (size_t k = 0; k < sieving.size(); ++k) {
      uint32_t j = next[k];
      for (; j < high; j += sieving[k])
        composite[(j - low) / 64] |= uint64_t{1} << ((j - low) % 64);
      next[k] = j;
    }
    for (uint32_t w = 0; w < segment / 64; ++w) {
      for (uint64_t bits = ~composite[w]; bits != 0; bits &= bits - 1) {
        const uint32_t i = low + w * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
        list.push_back(2 * i + 1);
      }
    }
  }
  return list;
}

}  // namespace

const std::vector<uint32_t>& OddPrimesUpTo(uint32_t bound) {
  switch (SmallPrimeTableFor(bound)) {
    case 0: {
      static const std::vector<uint32_t> primes = OddPrimesBelow(kSmallPrimeTableLimits[0]);
      return primes;
    }
    case 1: {
      static const std::vector<uint32_t> primes = OddPrimesBelow(kSmallPrimeTableLimits[1]);
      return primes;
    }
    default:
      return OddSmallPrimes();
  }
}

const std::vector<uint32_t>& OddSmallPrimes() {
  static const std::vector<uint32_t> primes = OddPrimesBelow(kSmallPrimeLimit);
  return primes;
}

bool IsPrime32(uint32_t n) {
  if (n < 4) return n >= 2;
  if (n % 2 == 0) return false;
  for (uint32_t p : OddPrimesUpTo(UINT16_MAX)) {
    if (static_cast<uint64_t>(p) * p > n) return true;
    if (n % p == 0) return false;
  }
  return true;
}

}  // namespace veltrum
