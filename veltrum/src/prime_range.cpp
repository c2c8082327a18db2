// Segmented sieve of Eratosthenes.
#include "prime_range.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "small_primes.h"

namespace veltrum {

bool ForEachPrime(uint64_t low, uint64_t high, const std::function<bool(uint64_t)>& visit) {
  // 2 is visited on its own because segments hold only odd numbers. high is exclusive, and a false
  // from visit ends the walk with false.
  if (low <= 2 && high > 2 && !visit(2)) return false;
  uint64_t start = std::max<uint64_t>(low, 3) | 1;  // odd
  constexpr uint64_t kSegment = uint64_t{1} << 18;  // odd numbers per segment
  // The sieving primes up to sqrt(high) (+1 for the rounding of the root).
  const double root = std::sqrt(static_cast<double>(high)) + 1;
  const std::vector<uint32_t>& primes =
      OddPrimesUpTo(static_cast<uint32_t>(std::min<double>(root, kSmallPrimeLimit)));
  std::vector<uint64_t> bits(kSegment / 64);
  // Each segment spans 2 kSegment integers, and bit i marks base + 2i as composite.
  for (uint64_t base = start; base < high; base += 2 * kSegment) {
    const uint64_t end = std::min(high, base + 2 * kSegment);  // odd base + 2i < end
    std::fill(bits.begin(), bits.end(), 0);
    for (uint32_t p : primes) {
      const uint64_t square = static_cast<uint64_t>(p) * p;
      // The primes ascend, so once p^2 reaches end, no later prime has a multiple to strike here.
      if (square >= end) break;
      // This is the first odd multiple at or above both p^2 and base; smaller multiples have a
      // smaller factor. For example, with p = 3 and base = 11, 12 is even, so the walk starts at
      // 15 and steps by 6.
      uint64_t first = std::max(square, (base + p - 1) / p * p);
      if (first % 2 == 0) first += p;
      for (uint64_t m = first; m < end; m += 2 * p) {
        const uint64_t i = (m - base) / 2;
        bits[i / 64] |= uint64_t{1} << (i % 64);
      }
    }
    for (uint64_t i = 0; base + 2 * i < end; ++i) {
      if ((bits[i / 64] >> (i % 64) & 1) == 0 && base + 2 * i > 1 && !visit(base + 2 * i))
        return false;
    }
  }
  return true;
}

}  // namespace veltrum
