// Rejection sampling of random odd numbers of the exact size.
#include "veltrum/random_prime.hpp"

#include <algorithm>

#include "os_random.h"
#include "prime_groups.h"
#include "random_prime_try.h"
#include "small_primes.h"
#include "veltrum/primality.hpp"
#include "veltrum/prime_search.hpp"

namespace veltrum {

namespace {

bool RandomNatural(size_t bits, Natural& n) {
  n.assign((bits + kLimbBits - 1) / kLimbBits, 0);
  if (!OsRandomBytes(n.data(), n.size() * sizeof(Limb))) return false;
  size_t top = (bits - 1) % kLimbBits;
  if (top + 1 < static_cast<size_t>(kLimbBits)) n.back() &= (static_cast<Limb>(1) << (top + 1)) - 1;
  n.back() |= static_cast<Limb>(1) << top;
  if (bits > 2) n[0] |= 1;
  return true;
}

}  // namespace

uint32_t RandomTryBound(size_t bits) {
  // Trial division deep enough to reject most tries before BPSW but well
  // short of the interval sieve's bound, since here it is paid per try.
  return std::min<uint32_t>(SieveBound(bits) / 16, 1u << 16);
}

RandomTry DrawRandomTry(size_t bits, uint32_t bound, Natural& candidate) {
  if (!RandomNatural(bits, candidate)) return RandomTry::kSourceFailed;
  if (HasSmallFactor(candidate, bound)) return RandomTry::kComposite;
  return IsBailliePswPrime(candidate) ? RandomTry::kPrime : RandomTry::kComposite;
}

bool RandomPrime(size_t bits, Natural& prime) {
  if (bits < 2 || bits > kMaxPrimeBits) return false;
  if (bits <= 32) {
    do {
      if (!RandomNatural(bits, prime)) return false;
    } while (!IsPrime32(static_cast<uint32_t>(ToU64(prime))));
    return true;
  }
  const uint32_t bound = RandomTryBound(bits);
  for (;;) {
    const RandomTry result = DrawRandomTry(bits, bound, prime);
    if (result != RandomTry::kComposite) return result == RandomTry::kPrime;
  }
}

}  // namespace veltrum
