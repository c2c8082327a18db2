// One try of a random prime draw of more than 32 bits: a fresh random odd
// number with the top bit set, rejected cheaply by trial division up to the
// draw's bound, then tested by BPSW (random_prime.hpp gives the costs).
// RandomPrime runs the tries one after the other; RandomPrimeParallel hands
// them out to a team of threads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veltrum/natural.hpp"

namespace veltrum {

enum class RandomTry { kSourceFailed, kComposite, kPrime };

// The trial-division bound of the tries of a draw of `bits` bits.
uint32_t RandomTryBound(size_t bits);

// One try into `candidate` (33 <= bits <= kMaxPrimeBits).
RandomTry DrawRandomTry(size_t bits, uint32_t bound, Natural& candidate);

}  // namespace veltrum
