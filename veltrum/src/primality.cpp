// Trial division followed by Baillie-PSW.
#include "veltrum/primality.hpp"

#include "prime_groups.h"
#include "small_primes.h"
#include "strong_probable_prime.h"
#include "veltrum/montgomery.hpp"

namespace veltrum {

bool IsBailliePswPrime(const Natural& n) {
  // One Montgomery context for n serves both the base-2 test and the Lucas test.
  Montgomery mont(n);
  return IsStrongProbablePrimeBase2(mont, n) && IsStrongLucasProbablePrime(mont, n);
}

bool IsPrime(const Natural& n) {
  if (BitLength(n) <= 32) return IsPrime32(static_cast<uint32_t>(ToU64(n)));
  // Above 32 bits, an even n or one with an odd prime factor below 2^16 is composite; this is
  // checked before the costlier BPSW.
  if (!IsOdd(n) || HasSmallFactor(n, 1u << 16)) return false;
  return IsBailliePswPrime(n);
}

}  // namespace veltrum
