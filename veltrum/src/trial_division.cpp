// Removing the small prime factors of a big number.
#include "trial_division.h"

#include "natural_arithmetic.h"
#include "prime_groups.h"
#include "small_primes.h"

namespace veltrum {

void DivideOutSmallPrimes(Natural& n, uint32_t bound, std::vector<Natural>* primes) {
  // Zero (empty n) or a bound of at most 2 leaves n and primes unchanged, since no prime lies
  // below 2.
  if (n.empty() || bound <= 2) return;
  const size_t twos = TrailingZeros(n);
  ShiftRight(n, twos);
  primes->insert(primes->end(), twos, FromU64(2));
  if (Compare(n, FromU64(1)) == 0) return;
  const std::vector<uint32_t>& odd = OddPrimesUpTo(bound - 1);
  // The remainders are taken once, before any division; dividing by other primes does not change
  // whether odd[i] divides n, so a zero still marks a factor.
  const std::vector<uint32_t> residues = SmallPrimeResidues(n, bound - 1);
  for (size_t i = 0; i < residues.size(); ++i) {
    if (residues[i] != 0) continue;
    // The first division is known to be exact; repeating while the remainder is zero records each
    // prime once per power.
    do {
      DivSmall(n, odd[i]);
      primes->push_back(FromU64(odd[i]));
    } while (ModSmall(n, odd[i]) == 0);
  }
}

}  // namespace veltrum
