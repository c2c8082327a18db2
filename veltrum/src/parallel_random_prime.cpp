// A random prime of an exact size with its tries on a team of threads: each
// try a fresh, independent draw (random_prime_try.h), numbered, the prime of
// the least-numbered try that found one kept (numbered_tries.h), so every
// prime of the size stays as likely as in the one-thread draw. Memory O(k)
// per thread for k limbs.
#include "numbered_tries.h"
#include "random_prime_try.h"
#include "veltrum/parallel_prime_search.hpp"
#include "veltrum/random_prime.hpp"

namespace veltrum {

bool RandomPrimeParallel(size_t bits, Natural& prime, unsigned threads,
                         std::atomic<uint64_t>* tested) {
  if (bits < 2 || bits > kMaxPrimeBits) return false;
  if (bits <= 32) return RandomPrime(bits, prime);  // a few microseconds
  const uint32_t bound = RandomTryBound(bits);
  return RunNumberedTries(
      threads, tested,
      [bits, bound] {
        return [bits, bound](Natural& candidate) {
          switch (DrawRandomTry(bits, bound, candidate)) {
            case RandomTry::kPrime:
              return TryOutcome::kAccepted;
            case RandomTry::kComposite:
              return TryOutcome::kRejected;
            case RandomTry::kSourceFailed:
              break;
          }
          return TryOutcome::kSourceFailed;
        };
      },
      prime);
}

}  // namespace veltrum
