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
  // The numbered units are the draw's rounds; `tested` counts their tries.
  return RunNumberedTries(
      threads, nullptr,
      [bits, tested] {
        // One draw (and its sieve's state) per thread.
        return [draw = SafePrimeDraw(bits), tested](Natural& candidate) mutable {
          const uint64_t before = draw.Tries();
          const SafePrimeDraw::Outcome outcome = draw.Try(candidate);
          if (tested) tested->fetch_add(draw.Tries() - before, std::memory_order_relaxed);
          switch (outcome) {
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
