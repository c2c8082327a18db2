// Numbered tries of the safe-prime draw on a team of threads; the lowest
// accepted number wins (see parallel_safe_prime.hpp).
#include "veltrum/parallel_safe_prime.hpp"

#include <limits>
#include <mutex>

#include "safe_prime_draw.h"
#include "thread_team.h"
#include "veltrum/random_safe_prime.hpp"

namespace veltrum {

bool RandomSafePrimeParallel(size_t bits, Natural& prime, unsigned threads,
                             std::atomic<uint64_t>* tested) {
  if (bits < kMinSafePrimeBits || bits > kMaxSafePrimeBits) return false;
  constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
  std::atomic<uint64_t> next{0}, first{kNone};
  std::atomic<bool> sourceFailed{false};
  std::mutex answer;
  auto work = [&] {
    SafePrimeDraw draw(bits);
    Natural candidate;
    for (;;) {
      const uint64_t k = next.fetch_add(1);
      if (k >= first.load()) return;
      const SafePrimeDraw::Outcome outcome = draw.Try(candidate);
      if (tested) tested->fetch_add(1, std::memory_order_relaxed);
      if (outcome == SafePrimeDraw::Outcome::Rejected) continue;
      if (outcome == SafePrimeDraw::Outcome::Failed) {
        sourceFailed.store(true);
        first.store(0);  // everyone stops
        return;
      }
      std::lock_guard<std::mutex> lock(answer);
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
