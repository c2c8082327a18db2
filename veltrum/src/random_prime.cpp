// Rejection sampling of random odd numbers of the exact size.
#include "random_prime.h"

#include <algorithm>

#include "os_random.h"
#include "primality.h"
#include "prime_search.h"
#include "small_modulus.h"
#include "small_primes.h"

namespace veltrum {

namespace {

// Products of consecutive odd primes below `bound`, each below 2^32, with the
// primes they hold.
struct PrimeGroup {
  SmallModulus product;
  std::vector<uint32_t> primes;
};

std::vector<PrimeGroup> GroupPrimes(uint32_t bound) {
  std::vector<PrimeGroup> groups;
  uint64_t product = 1;
  std::vector<uint32_t> members;
  for (uint32_t p : OddSmallPrimes()) {
    if (p > bound) break;
    if (product * p > 0xFFFFFFFFu) {
      groups.push_back({SmallModulus(static_cast<uint32_t>(product)), members});
      product = 1;
      members.clear();
    }
    product *= p;
    members.push_back(p);
  }
  if (!members.empty()) groups.push_back({SmallModulus(static_cast<uint32_t>(product)), members});
  return groups;
}

bool HasSmallFactor(const Natural& n, const std::vector<PrimeGroup>& groups) {
  for (const PrimeGroup& group : groups) {
    uint32_t r = group.product.Of(n);
    for (uint32_t p : group.primes) {
      if (r % p == 0) return true;
    }
  }
  return false;
}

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

bool RandomPrime(size_t bits, Natural& prime) {
  if (bits < 2 || bits > kMaxPrimeBits) return false;
  if (bits <= 32) {
    do {
      if (!RandomNatural(bits, prime)) return false;
    } while (!IsPrime32(static_cast<uint32_t>(ToU64(prime))));
    return true;
  }
  // Trial division deep enough to reject most tries before BPSW but well
  // short of the interval sieve's bound, since here it is paid per try.
  uint32_t bound = std::min<uint32_t>(SieveBound(bits) / 16, 1u << 16);
  static const std::vector<PrimeGroup> all_groups = GroupPrimes(1u << 16);
  auto end = std::find_if(all_groups.begin(), all_groups.end(),
                          [bound](const PrimeGroup& g) { return g.primes.front() > bound; });
  const std::vector<PrimeGroup> groups(all_groups.begin(), end);
  for (;;) {
    if (!RandomNatural(bits, prime)) return false;
    if (HasSmallFactor(prime, groups)) continue;
    if (IsBailliePswPrime(prime)) return true;
  }
}

}  // namespace veltrum
