// Numbered tries of the safe-prime draw on a team of threads; the lowest
// accepted number wins.
#include "veltrum/parallel_safe_prime.hpp"

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "safe_prime_draw.h"
#include "veltrum/random_safe_prime.hpp"

namespace veltrum {

bool RandomSafePrimeParallel(size_t bits, Natural& prime, unsigned threads) {
  if (threads <= 1) return RandomSafePrime(bits, prime);
  if (bits < kMinSafePrimeBits || bits > kMaxSafePrimeBits) return false;
  std::atomic<uint64_t> next{0};
  std::atomic<uint64_t> first{std::numeric_limits<uint64_t>::max()};
  std::atomic<bool> failed{false};
  std::mutex answer;
  auto work = [&] {
    SafePrimeDraw draw(bits);
    Natural candidate;
    for (;;) {
      const uint64_t k = next.fetch_add(1);
      if (k >= first.load() || failed.load()) return;
      switch (draw.Try(candidate)) {
        case SafePrimeDraw::Outcome::Rejected:
          break;
        case SafePrimeDraw::Outcome::Failed:
          failed = true;
          return;
        case SafePrimeDraw::Outcome::Accepted: {
          std::lock_guard<std::mutex> lock(answer);
          if (k < first.load()) {
            first = k;
            prime = candidate;
          }
          break;
        }
      }
    }
  };
  std::vector<std::thread> team;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      team.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads, the same distribution
    }
  }
  work();
  for (std::thread& thread : team)
    thread.join();
  return !failed.load();
}

}  // namespace veltrum
