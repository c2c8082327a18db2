// Sieve of Eratosthenes over the odd numbers below 2^22.
#include "small_primes.h"

namespace veltrum {

const std::vector<uint32_t>& OddSmallPrimes() {
  static const std::vector<uint32_t> primes = [] {
    std::vector<bool> composite(kSmallPrimeLimit / 2);  // index i is 2i + 1
    std::vector<uint32_t> list;
    for (uint32_t i = 1; i < kSmallPrimeLimit / 2; ++i) {
      if (composite[i]) continue;
      uint32_t p = 2 * i + 1;
      list.push_back(p);
      for (uint64_t j = (static_cast<uint64_t>(p) * p) / 2; j < kSmallPrimeLimit / 2; j += p) {
        composite[j] = true;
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
