// The first question of every request: the primes of [min, max].
//
// Ends inside the tables (<= 2643900, >= 4294875367, or with a pi shortcut)
// are answered by look-up; a stretch beyond the tables of at most 180000
// numbers is sieved (at most three segments); longer ones use LehmerPi. A
// single number (hi - lo <= 1) is decided by look-up or by a deterministic
// Miller-Rabin test: bases 31 and 73 below 15560651 (9080191 excepted),
// bases 2, 7 and 61 above.
#pragma once
#include <cstdint>

namespace taravel {

inline constexpr uint32_t LongestSievedStretch = 180000;

// The number of primes in [min, max] (min <= max), or for a single number
// whether it is prime. Overwrites QueryState: lo and hi, then isPrime in the
// single-number case, piLo and piHi (exact) in the count case.
uint32_t QueryRange(uint32_t min, uint32_t max);

}  // namespace taravel
