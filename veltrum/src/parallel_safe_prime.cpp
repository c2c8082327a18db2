// Numbered tries of the safe-prime draw on a team of threads; the lowest
// accepted number wins (numbered_tries.h, parallel_safe_prime.hpp).
#include "veltrum/parallel_safe_prime.hpp"

#include "numbered_tries.h"
#include "safe_prime_draw.h"
#include "veltrum/random_safe_prime.hpp"

namespace veltrum {

bool RandomSafePrimeParallel(size_t bits, Natural& prime, unsigned threads,
                             std::atomic<uint64_t>* tested) {
  if (bits < kMinSafePrimeBits || bits > kMaxSafePrimeBits) return false;
  return RunNumberedTries(
      threads, tested,
      [bits] {
        // One draw (and its sieve's state) per thread.
        return [draw = SafePrimeDraw(bits)](Natural& candidate) mutable {
          switch (draw.Try(candidate)) {
            case SafePrimeDraw::Outcome::Accepted:
              return TryOutcome::kAccepted;
            case SafePrimeDraw::Outcome::Rejected:
              return TryOutcome::kRejected;
            case SafePrimeDraw::Outcome::Failed:
              break;
          }
          return TryOutcome::kSourceFailed;
        };
      },
      prime);
}

}  // namespace veltrum
