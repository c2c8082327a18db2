// Windows of sieved candidates, then Baillie-PSW per survivor.
#include "veltrum/prime_search.hpp"

#include "small_primes.h"
#include "veltrum/primality.hpp"

namespace veltrum {

namespace {

// NextPrime32 needs n below this so that the prime it finds is still below 2^32 and c never wraps.
constexpr uint32_t kLargestPrimeBelow2To32 = 4294967291u;

uint32_t NextPrime32(uint32_t n) {  // n < kLargestPrimeBelow2To32
  if (n < 2) return 2;
  uint32_t c = n + 1;
  while (!IsPrime32(c))
    ++c;
  return c;
}

// n may be 2^32 itself, so it comes as 64 bits; c = n - 1 then fits in 32 bits, and n >= 3 means
// the loop stops at 2 at the latest.
uint32_t PreviousPrime32(uint64_t n) {  // 3 <= n <= 2^32
  uint64_t c = n - 1;
  while (!IsPrime32(static_cast<uint32_t>(c)))
    --c;
  return static_cast<uint32_t>(c);
}

// The first prime of the windows from `start` on.
Natural FindPrime(const Natural& start, int step, const SurvivorTest& test) {
  CandidateWindow window(start, step);
  for (;;) {
    const std::vector<uint32_t> survivors = window.Survivors();
    // An index equal to survivors.size() means no survivor passed, so the search moves on to the
    // next window.
    const size_t first = test(window, survivors);
    if (first < survivors.size()) return window.Candidate(survivors[first]);
    window.Advance();
  }
}

}  // namespace

size_t FirstPrimeSurvivor(const CandidateWindow& window, const std::vector<uint32_t>& survivors) {
  for (size_t k = 0; k < survivors.size(); ++k)
    if (IsBailliePswPrime(window.Candidate(survivors[k]))) return k;
  return survivors.size();
}

Natural NextPrime(const Natural& n, const SurvivorTest& test) {
  if (BitLength(n) <= 32 && ToU64(n) < kLargestPrimeBelow2To32) {
    return FromU64(NextPrime32(static_cast<uint32_t>(ToU64(n))));
  }
  Natural start = n;
  // The search starts at the next odd number above n: an odd n steps by 2, an even one by 1 (n =
  // 2^40 gives 2^40 + 1).
  AddSmall(start, IsOdd(n) ? 2 : 1);
  return FindPrime(start, +1, test);
}

bool PreviousPrime(const Natural& n, Natural& prime, const SurvivorTest& test) {
  if (BitLength(n) <= 33 && ToU64(n) <= (1ULL << 32)) {
    // There is no prime below 2, so n <= 2 has none.
    if (ToU64(n) <= 2) return false;
    prime = FromU64(PreviousPrime32(ToU64(n)));
    return true;
  }
  Natural start = n;
  // The search starts at the largest odd number below n.
  SubSmall(start, IsOdd(n) ? 2 : 1);
  prime = FindPrime(start, -1, test);
  return true;
}

}  // namespace veltrum
