// The n-th prime from li^-1, pi and a short sieve (see nth_prime.h).
#include "engine/nth_prime.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/engine_tables.h"
#include "engine/packed_sieve.h"
#include "engine/packed_wheel.h"
#include "engine/prime_counting.h"

namespace taravel {

namespace {

// li(x) = gamma + ln ln x + sum (ln x)^k / (k! k), Ramanujan's faster
// converging form: sqrt(x) sum_{k>=1} (-1)^(k-1) (ln x)^k / (k! 2^(k-1))
// * sum_{i=0}^{floor((k-1)/2)} 1 / (2i + 1).
double LogIntegral(double x) {
  const double gamma = 0.57721566490153286061;
  const double l = std::log(x);
  double sum = 0, power = 1, inner = 0;
  double factorial = 1, twoPower = 1;
  for (int k = 1; k < 200; ++k) {
    power *= l;
    factorial *= k;
    if (k > 1) twoPower *= 2;
    if ((k - 1) % 2 == 0) inner += 1.0 / (k);  // 1 / (2i + 1) with 2i + 1 = k
    const double term = (k % 2 == 1 ? 1 : -1) * power / (factorial * twoPower) * inner;
    sum += term;
    if (std::fabs(term) < 1e-17 * std::fabs(sum)) break;
  }
  return gamma + std::log(l) + std::sqrt(x) * sum;
}

// The k-th set bit (from 0) of a byte.
uint32_t NthSetBit(uint32_t byte, uint32_t k) {
  for (; k > 0; --k)
    byte &= byte - 1;
  return static_cast<uint32_t>(std::countr_zero(byte));
}

// The k-th prime above x (k >= 1), x >= 7, from a packed sieve.
uint32_t PrimeAbove(uint32_t x, uint32_t k) {
  // A stretch of a few thousand numbers: the primes to 167 strike, which
  // costs less than building the shared patterns for it.
  PackedSieve sieve(x + 1, 0xffffffffu, 4096, PackedReadAll, 65535, false);
  while (sieve.Next()) {
    const uint8_t* const bytes = sieve.Bytes();
    for (uint32_t i = 0, n = sieve.ByteCount(); i < n; ++i) {
      const auto here = static_cast<uint32_t>(std::popcount(bytes[i]));
      if (here >= k) {
        const uint32_t bit = NthSetBit(bytes[i], k - 1);
        return static_cast<uint32_t>(PackedNumber(sieve.FirstByte() + i, bit));
      }
      k -= here;
    }
  }
  return 0;  // not reached for n <= pi(2^32)
}

uint32_t Pi(uint32_t x) {
  const int32_t looked = PrimePiLookup(x);
  return looked >= 0 ? static_cast<uint32_t>(looked) : LehmerPi(x);
}

}  // namespace

uint32_t NthPrimeEstimate(uint32_t n) {
  // Newton's method on li(x) = n: x' = x - (li(x) - n) ln x.
  double x = n * (std::log(n) + std::log(std::log(n)) - 1);
  for (int i = 0; i < 40; ++i) {
    const double next = x - (LogIntegral(x) - n) * std::log(x);
    if (std::fabs(next - x) < 0.5) {
      x = next;
      break;
    }
    x = next;
  }
  return static_cast<uint32_t>(std::clamp(x, 0.0, 4294967295.0));
}

uint32_t NthPrime(uint32_t n) {
  if (n <= SmallPrimesCount) return SmallPrimes[n - 1];
  if (n > static_cast<uint32_t>(PiTopPrimesBound)) return TopPrimes[n - PiTopPrimesBound - 1];
  // A little below li^-1(n), so that rounding never puts x at or above p_n.
  uint32_t x = std::max(NthPrimeEstimate(n), SmallPrimesLimit + 64) - 64;
  uint32_t pi = Pi(x);
  while (pi >= n) {  // not expected: li(x) > pi(x) here; step down and count again
    x -= std::min<uint32_t>(x - SmallPrimesLimit, 1u << 16);
    pi = Pi(x);
  }
  return PrimeAbove(x, n - pi);
}

}  // namespace taravel
