// Strong probable-prime test of a 32-bit number with 64-bit products.
#include "engine/strong_probable_prime.h"

#include <bit>

namespace taravel {

namespace {

// Splits n - 1 into d * 2^s, raises each base to d with 64-bit products, then squares up to s - 1
// times seeking n - 1; any base that fails proves n composite.
uint32_t MulMod(uint32_t a, uint32_t b, uint32_t n) {
  return static_cast<uint32_t>(static_cast<uint64_t>(a) * b % n);
}

// b^d mod n by left-to-right square-and-multiply; stops early at 0.
uint32_t PowMod(uint32_t b, uint32_t d, uint32_t n) {
  uint32_t x = b;
  // x starts as b, so scanning begins one bit below d's top bit: d = 5 (101) gives b^2, then b^4
  // and b^5.
  for (int bit = 30 - std::countl_zero(d); bit >= 0 && x != 0; --bit) {
    x = MulMod(x, x, n);
    if ((d >> bit) & 1) x = MulMod(x, b, n);
  }
  return x;
}

bool PassesBase(uint32_t n, uint32_t d, uint32_t s, uint32_t base) {
  uint32_t x = PowMod(base % n, d, n);
  if (x == 1 || x == n - 1) return true;
  if (x == 0 || s == 1) return false;
  for (uint32_t r = 1; r < s; ++r) {
    x = MulMod(x, x, n);
    if (x == n - 1) return true;
    // Squares of 0 or 1 stay 0 or 1, so n - 1 can no longer appear.
    if (x <= 1) return false;
  }
  return false;
}

}  // namespace

uint32_t IsStrongProbablePrime(uint32_t n, const uint32_t* bases, uint32_t count) {
  const uint32_t s = static_cast<uint32_t>(std::countr_zero(n - 1));
  const uint32_t d = (n - 1) >> s;
  for (uint32_t k = 0; k < count; ++k)
    if (!PassesBase(n, d, s, bases[k])) return 0;
  return 1;
}

}  // namespace taravel
