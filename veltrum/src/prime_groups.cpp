// Products of consecutive odd primes below kMaxSmallModulus.
#include "prime_groups.h"

#include "small_primes.h"

namespace veltrum {

namespace {

std::vector<PrimeGroup> GroupsOf(const std::vector<uint32_t>& primes) {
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
}

}  // namespace

const std::vector<PrimeGroup>& PrimeGroupsUpTo(uint32_t bound) {
  // One list per table of small primes, made with it on first use.
  switch (SmallPrimeTableFor(bound)) {
    case 0: {
      static const std::vector<PrimeGroup> groups = GroupsOf(OddPrimesUpTo(bound));
      return groups;
    }
    case 1: {
      static const std::vector<PrimeGroup> groups = GroupsOf(OddPrimesUpTo(bound));
      return groups;
    }
    default: {
      static const std::vector<PrimeGroup> groups = GroupsOf(OddSmallPrimes());
      return groups;
    }
  }
}

namespace {

// Calls visit(group, remainder of n by its product) for the groups whose
// first prime is <= bound, in order, until visit returns false; after the
// first group (which alone rejects most random numbers) four at a time.
template <typename Visit>
void ForEachGroupRemainder(const Natural& n, uint32_t bound, Visit visit) {
  const std::vector<uint32_t>& primes = OddPrimesUpTo(bound);
  const std::vector<PrimeGroup>& groups = PrimeGroupsUpTo(bound);
  size_t end = 0;
  while (end < groups.size() && primes[groups[end].first] <= bound)
    ++end;
  size_t g = 0;
  if (g < end && !visit(groups[g], groups[g].product.Of(n))) return;
  for (++g; g + 4 <= end; g += 4) {
    const SmallModulus* products[4] = {&groups[g].product, &groups[g + 1].product,
                                       &groups[g + 2].product, &groups[g + 3].product};
    uint64_t r[4];
    SmallModulus::Of4(n, products, r);
    for (int j = 0; j < 4; ++j) {
      if (!visit(groups[g + j], r[j])) return;
    }
  }
  for (; g < end; ++g) {
    if (!visit(groups[g], groups[g].product.Of(n))) return;
  }
}

}  // namespace

std::vector<uint32_t> SmallPrimeResidues(const Natural& n, uint32_t bound) {
  const std::vector<uint32_t>& primes = OddPrimesUpTo(bound);
  std::vector<uint32_t> residues;
  ForEachGroupRemainder(n, bound, [&](const PrimeGroup& group, uint64_t r) {
    for (uint32_t i = group.first; i < group.first + group.count && primes[i] <= bound; ++i)
      residues.push_back(static_cast<uint32_t>(r % primes[i]));
    return true;
  });
  return residues;
}

bool HasSmallFactor(const Natural& n, uint32_t bound) {
  const std::vector<uint32_t>& primes = OddPrimesUpTo(bound);
  bool found = false;
  ForEachGroupRemainder(n, bound, [&](const PrimeGroup& group, uint64_t r) {
    for (uint32_t i = group.first; i < group.first + group.count && primes[i] <= bound; ++i) {
      if (r % primes[i] == 0) found = true;
    }
    return !found;
  });
  return found;
}

namespace {

// For each odd small prime p: 1 / p mod 2^64 and floor((2^64 - 1) / p). A
// 64-bit x is a multiple of p exactly when x / p mod 2^64 is at most the
// latter (Granlund and Montgomery, "Division by invariant integers using
// multiplication", 1994, section 9): one multiplication instead of a division.
struct Divisibility {
  uint64_t inverse;
  uint64_t limit;
  bool Divides(uint64_t x) const { return x * inverse <= limit; }
};

const std::vector<Divisibility>& DivisibilityTests() {
  static const std::vector<Divisibility> tests = [] {
    std::vector<Divisibility> list;
    for (uint32_t p : OddSmallPrimes()) {
      uint64_t x = p;  // correct to 3 bits for odd p; Newton doubles them
      for (int i = 0; i < 5; ++i)
        x *= 2 - p * x;
      list.push_back({x, ~uint64_t{0} / p});
    }
    return list;
  }();
  return tests;
}

}  // namespace

bool HasSmallFactorInSafePair(const Natural& q, uint32_t bound) {
  const std::vector<uint32_t>& primes = OddPrimesUpTo(bound);
  const std::vector<Divisibility>& tests = DivisibilityTests();
  // q and 2q + 1 when both fit 64 bits, to tell a small prime from its multiples.
  const uint64_t small = BitLength(q) <= 32 ? ToU64(q) : 0;
  bool found = false;
  ForEachGroupRemainder(q, bound, [&](const PrimeGroup& group, uint64_t r) {
    for (uint32_t i = group.first; i < group.first + group.count && primes[i] <= bound; ++i) {
      const uint32_t p = primes[i];
      // p | 2q + 1 exactly when p | r - (p - 1) / 2, taken without wrapping.
      const uint64_t half = (p - 1) / 2, shifted = r >= half ? r - half : r + half + 1;
      if (tests[i].Divides(r) && small != p) found = true;
      if (tests[i].Divides(shifted) && 2 * small + 1 != p) found = true;
    }
    return !found;
  });
  return found;
}

}  // namespace veltrum
