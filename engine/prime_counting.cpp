#include "engine/prime_counting.h"

#include <bit>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/upper_bound.h"

namespace taravel {

namespace {

const uint32_t* const SmallPrimesEnd = SmallPrimes + SmallPrimesCount;

// phi(510510 * m, 7) = 92160 * m: the numbers prime to 2..17 in one period
// (the last entries of Primorials and PrimorialTotients, as constants so that
// the base case divides by a constant).
constexpr uint32_t PhiPeriodCount = 92160;

uint32_t CountSmallPrimes(uint32_t x) {
  return CountNotAbove(SmallPrimes, SmallPrimesEnd, x);
}

// pi near 10^7, 10^8 and 10^9 for 2643900 < x < 10^9, or -1.
int32_t PiNearPowerOfTen(uint32_t x) {
  const uint32_t k = static_cast<uint32_t>(UpperBound(Pow10 + 6, Pow10 + 10, x) - Pow10);
  if (x >= Pow10[k] - 10) {
    if (k == 7 && x < 9999991) return 664578;
    return static_cast<int32_t>(PiPow10[k]);
  }
  if (x <= Pow10[k - 1] + 10) {
    if (k - 1 == 8 && x >= 100000007) return 5761456;
    return static_cast<int32_t>(PiPow10[k - 1]);
  }
  return -1;
}

// The cube-root bound: floor(cbrt(x)) or one more, by this exact iteration.
uint32_t CubeRootBound(uint32_t x, uint32_t s) {
  if (x >= 4291015625u) return 1625;  // 1625^3
  uint32_t y = s;
  for (;;) {
    const uint32_t z = (x / (y * y) + 2 * y) / 3;
    if (z == y || z == y - 1) return z;
    if (z == y + 2) return y + 1;
    y = z;
  }
}

}  // namespace

int32_t PrimePiLookup(uint32_t x) {
  if (x < 2) return 0;
  if ((x & (x - 1)) == 0) return static_cast<int32_t>(PiPow2[std::countr_zero(x)]);
  if (x <= SmallPrimesLimit) {
    const uint32_t k = static_cast<uint32_t>(UpperBound(Pow10, Pow10 + 7, x) - Pow10) - 1;
    if (x == Pow10[k]) return static_cast<int32_t>(PiPow10[k]);
    return static_cast<int32_t>(CountSmallPrimes(x));
  }
  if (x >= TopPrimesBound)
    return PiTopPrimesBound +
           static_cast<int32_t>(CountNotAbove(TopPrimes, TopPrimes + TopPrimesCount, x));
  if (x > 1000000010) return -1;
  if (x >= 1000000000) {
    if (x < 1000000007) return 50847534;
    if (x < 1000000009) return 50847535;
    return 50847536;
  }
  return PiNearPowerOfTen(x);
}

uint32_t LehmerPi(uint32_t x) {
  const uint32_t s = Isqrt(x);
  const uint32_t c = CubeRootBound(x, s);
  const uint32_t a = CountSmallPrimes(c);
  const uint32_t b = a + CountNotAbove(SmallPrimes + a, SmallPrimesEnd, s);

  // S = sum of pi(x / p_i), i = a + 1 .. b. The terms shrink with i and are
  // never below b, so each search runs from p_b up to the previous term.
  const uint32_t* const low = SmallPrimes + (b - 1);
  const uint32_t* high = SmallPrimesEnd;
  uint32_t sum = 0;
  for (uint32_t i = a + 1; i <= b; ++i) {
    high = UpperBound(low, high, x / SmallPrimes[i - 1]);
    sum += static_cast<uint32_t>(high - SmallPrimes);
  }
  const uint32_t p2 = sum + a * (a - 1) / 2 - b * (b - 1) / 2;
  return Phi(x, a) - p2 + a - 1;
}

uint32_t Phi(uint32_t x, uint32_t a) {
  // phi(x, a) = phi(x, a - 1) - phi(x / p_a, a - 1), with the first term
  // unrolled into this loop: the same recursion, one call per second term.
  // Arithmetic wraps modulo 2^32; the final value is exact.
  uint32_t subtracted = 0;
  for (; a > 7; --a) {
    const uint32_t p = SmallPrimes[a - 1];
    if (p > x) return 1 - subtracted;  // only the integer 1 is left
    subtracted += Phi(x / p, a - 1);
  }
  return (x / PhiTableSize) * PhiPeriodCount + PhiTable[x % PhiTableSize] - subtracted;
}

}  // namespace taravel
