// A random prime of an exact size with its tries on a team of threads.
//
// The tries are numbered in the order they are handed out from a shared
// counter; each is a fresh, independent draw (random_prime_try.h). The
// result is the prime of the least-numbered try that found one, exactly as
// the one-thread draw keeps its first prime: whether try k is the first
// prime depends only on the primality of tries 0 to k, never on which
// thread was faster, so every prime of the size stays equally likely. A
// thread stops taking tries beyond the least prime found so far; every try
// below it has been taken and completed by then. Cost: the one-thread
// draw's tries spread over T threads, plus at most one try per thread.
// Memory O(k) per thread for k limbs.
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>

#include "random_prime_try.h"
#include "thread_team.h"
#include "veltrum/parallel_prime_search.hpp"
#include "veltrum/random_prime.hpp"

namespace veltrum {

bool RandomPrimeParallel(size_t bits, Natural& prime, unsigned threads,
                         std::atomic<uint64_t>* tested) {
  if (bits < 2 || bits > kMaxPrimeBits) return false;
  if (bits <= 32) return RandomPrime(bits, prime);  // a few microseconds
  const uint32_t bound = RandomTryBound(bits);
  constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
  std::atomic<uint64_t> next{0}, first{kNone};
  std::atomic<bool> sourceFailed{false};
  std::mutex bestMutex;
  auto work = [&] {
    Natural candidate;
    for (;;) {
      const uint64_t k = next.fetch_add(1);
      if (k >= first.load()) return;
      const RandomTry result = DrawRandomTry(bits, bound, candidate);
      if (tested) tested->fetch_add(1, std::memory_order_relaxed);
      if (result == RandomTry::kComposite) continue;
      if (result == RandomTry::kSourceFailed) {
        sourceFailed.store(true);
        first.store(0);  // everyone stops
        return;
      }
      std::lock_guard<std::mutex> lock(bestMutex);
      if (k < first.load()) {
        first.store(k);
        prime = candidate;
      }
    }
  };
  RunThreadTeam(threads, work, [&] { first.store(0); });
  return !sourceFailed.load();
}

}  // namespace veltrum
