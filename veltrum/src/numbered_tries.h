// Numbered tries of a random draw on a team of threads, the least-numbered
// accepted try winning.
//
// The tries are numbered in the order they are handed out from a shared
// counter; each is a fresh, independent draw. The result is the candidate of
// the least-numbered try that was accepted, exactly as the one-thread draw
// keeps its first: whether try k is the first accepted one depends only on
// tries 0 to k, never on which thread was faster, so the result has the
// one-thread draw's distribution. A thread stops taking tries beyond the
// least accepted one found so far; every try below it has been taken and
// completed by then. Cost: the one-thread draw's tries spread over T
// threads, plus at most one try per thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>

#include "thread_team.h"
#include "veltrum/natural.hpp"

namespace veltrum {

enum class TryOutcome { kAccepted, kRejected, kSourceFailed };

// Runs the tries of makeTry() (called once per thread; it returns a callable
// TryOutcome(Natural& candidate)) on `threads` threads until one is
// accepted, and leaves its candidate in `result`. `tested`, when given,
// counts the tries as they end. False when the random source failed.
template <typename MakeTry>
bool RunNumberedTries(unsigned threads, std::atomic<uint64_t>* tested, MakeTry makeTry,
                      Natural& result) {
  constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
  std::atomic<uint64_t> next{0}, first{kNone};
  std::atomic<bool> sourceFailed{false};
  std::mutex resultMutex;
  auto work = [&] {
    auto tryOnce = makeTry();
    Natural candidate;
    for (;;) {
      const uint64_t k = next.fetch_add(1);
      if (k >= first.load()) return;
      const TryOutcome outcome = tryOnce(candidate);
      if (tested) tested->fetch_add(1, std::memory_order_relaxed);
      if (outcome == TryOutcome::kRejected) continue;
      if (outcome == TryOutcome::kSourceFailed) {
        sourceFailed.store(true);
        first.store(0);  // everyone stops
        return;
      }
      std::lock_guard<std::mutex> lock(resultMutex);
      if (k < first.load()) {
        first.store(k);
        result = candidate;
      }
    }
  };
  RunThreadTeam(threads, work, [&] { first.store(0); });
  return !sourceFailed.load();
}

}  // namespace veltrum
