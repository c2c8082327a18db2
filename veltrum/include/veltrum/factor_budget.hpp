// What one factoring may spend: the threads it may run on, and when it must
// give up (a flag set from outside, by a signal handler or a watchdog, and
// a deadline). Every method polls Exhausted() between units of work of at
// most a few milliseconds and returns without a factor once it is true.
#pragma once
#include <atomic>
#include <chrono>

namespace veltrum {

struct FactorBudget {
  unsigned threads = 1;
  const std::atomic<bool>* stop = nullptr;  // may be null
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

  bool Exhausted() const {
    return (stop != nullptr && stop->load(std::memory_order_relaxed)) ||
           (deadline != std::chrono::steady_clock::time_point::max() &&
            std::chrono::steady_clock::now() >= deadline);
  }
};

}  // namespace veltrum
