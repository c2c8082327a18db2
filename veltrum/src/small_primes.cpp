// Segmented sieve of Eratosthenes over the odd numbers below 2^22, one bit
// per odd number: about 2^22 bit writes in cache-sized segments, once per
// process (a few milliseconds).
#include "small_primes.h"

#include <algorithm>

namespace veltrum {

namespace {

// Odd numbers 2i + 1 by their index i, one bit each; a segment of 2^18
// indices (32 KB of bits) stays in the first-level cache while every
// sieving prime crosses it off, which a single pass over all 2^21 indices
// does not. The primes are read off a word at a time by counting trailing
// zeros, without a branch per number.
constexpr uint32_t kOddIndices = kSmallPrimeLimit / 2;
constexpr uint32_t kSegment = 1u << 18;
static_assert(kOddIndices % kSegment == 0, "whole segments");

// The odd primes up to sqrt(kSmallPrimeLimit) = 2048, by trial division.
std::vector<uint32_t> SievingPrimes() {
  std::vector<uint32_t> primes;
  for (uint32_t p = 3; p * p < kSmallPrimeLimit; p += 2) {
    bool prime = true;
    for (uint32_t d = 3; d * d <= p && prime; d += 2)
      prime = p % d != 0;
    if (prime) primes.push_back(p);
  }
  return primes;
}

}  // namespace

const std::vector<uint32_t>& OddSmallPrimes() {
  static const std::vector<uint32_t> primes = [] {
    const std::vector<uint32_t> sieving = SievingPrimes();
    std::vector<uint32_t> next;  // the next index each sieving prime crosses off
    for (uint32_t p : sieving)
      next.push_back(p * p / 2);
    std::vector<uint32_t> list;
    std::vector<uint64_t> composite(kSegment / 64);
    for (uint32_t low = 0; low < kOddIndices; low += kSegment) {
      std::fill(composite.begin(), composite.end(), 0);
      if (low == 0) composite[0] = 1;  // index 0 is the number 1
      const uint32_t high = low + kSegment;
      for (size_t k = 0; k < sieving.size(); ++k) {
        uint32_t j = next[k];
        for (; j < high; j += sieving[k])
          composite[(j - low) / 64] |= uint64_t{1} << ((j - low) % 64);
        next[k] = j;
      }
      for (uint32_t w = 0; w < kSegment / 64; ++w) {
        for (uint64_t bits = ~composite[w]; bits != 0; bits &= bits - 1) {
          const uint32_t i = low + w * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
          list.push_back(2 * i + 1);
        }
      }
    }
    return list;
  }();
  return primes;
}

bool IsPrime32(uint32_t n) {
  if (n < 4) return n >= 2;
  if (n % 2 == 0) return false;
  for (uint32_t p : OddSmallPrimes()) {
    if (static_cast<uint64_t>(p) * p > n) return true;
    if (n % p == 0) return false;
  }
  return true;
}

}  // namespace veltrum
