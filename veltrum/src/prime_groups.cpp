// Products of consecutive odd primes below kMaxSmallModulus.
#include "prime_groups.h"

#include "small_primes.h"

namespace veltrum {

const std::vector<PrimeGroup>& PrimeGroups() {
  static const std::vector<PrimeGroup> groups = [] {
    const std::vector<uint32_t>& primes = OddSmallPrimes();
    std::vector<PrimeGroup> list;
    uint32_t first = 0;
    uint64_t product = 1;
    for (uint32_t i = 0; i <= primes.size(); ++i) {
      if (i == primes.size() || product > kMaxSmallModulus / primes[i]) {
        list.push_back({SmallModulus(product), first, i - first});
        first = i;
        product = 1;
      }
      if (i < primes.size()) product *= primes[i];
    }
    return list;
  }();
  return groups;
}

std::vector<uint32_t> SmallPrimeResidues(const Natural& n, uint32_t bound) {
  const std::vector<uint32_t>& primes = OddSmallPrimes();
  std::vector<uint32_t> residues;
  for (const PrimeGroup& group : PrimeGroups()) {
    if (primes[group.first] > bound) break;
    uint64_t r = group.product.Of(n);
    for (uint32_t i = group.first; i < group.first + group.count && primes[i] <= bound; ++i) {
      residues.push_back(static_cast<uint32_t>(r % primes[i]));
    }
  }
  return residues;
}

bool HasSmallFactor(const Natural& n, uint32_t bound) {
  const std::vector<uint32_t>& primes = OddSmallPrimes();
  for (const PrimeGroup& group : PrimeGroups()) {
    if (primes[group.first] > bound) break;
    uint64_t r = group.product.Of(n);
    for (uint32_t i = group.first; i < group.first + group.count && primes[i] <= bound; ++i) {
      if (r % primes[i] == 0) return true;
    }
  }
  return false;
}

}  // namespace veltrum
