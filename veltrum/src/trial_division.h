// Trial division of a big number by every prime below a bound (at most
// 2^22): the factors 2 by a bit count, the odd primes from their remainders,
// which come several primes to a pass over the number (prime_groups.h).
// Cost for n of k limbs and bound B: O(k pi(B) / 2.5) word operations for
// the remainders (about 7 ms for 1024 digits and B = 2^20 on a 3 GHz core),
// then one short division per prime factor found. Memory O(pi(B)).
#pragma once
#include <cstdint>
#include <vector>

#include "veltrum/natural.hpp"

namespace veltrum {

// Divides every prime p < bound out of n (n > 0), appending each to `primes`
// once per time it divides, ascending.
void DivideOutSmallPrimes(Natural& n, uint32_t bound, std::vector<Natural>* primes);

}  // namespace veltrum
