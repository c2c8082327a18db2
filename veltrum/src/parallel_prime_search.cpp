// Survivors handed out in order to a team of threads.
#include "veltrum/parallel_prime_search.hpp"

#include <atomic>
#include <vector>

#include "parallel_survivor_test.h"
#include "thread_team.h"

#include "veltrum/primality.hpp"
#include "veltrum/prime_search.hpp"

namespace veltrum {

SurvivorTest ParallelSurvivorTest(unsigned threads, std::atomic<uint64_t>* tested,
                                  std::function<void(const Natural&)> beforeTest) {
  return [threads, tested, beforeTest](const CandidateWindow& window,
                                       const std::vector<uint32_t>& survivors) {
    // Indices are handed out in ascending order. first starts at survivors.size(), which the
    // search reads as "no prime", and it is returned unchanged when no survivor passes.
    std::atomic<size_t> next{0};
    std::atomic<size_t> first{survivors.size()};
    auto work = [&] {
      for (;;) {
        const size_t k = next.fetch_add(1);
        // Every lower index has already been handed out, so once all threads return, first is the
        // least prime index and not just the fastest one.
        if (k >= first.load()) return;  // also ends at survivors.size()
        const Natural candidate = window.Candidate(survivors[k]);
        if (beforeTest) beforeTest(candidate);
        const bool prime = IsBailliePswPrime(candidate);
        if (tested) tested->fetch_add(1, std::memory_order_relaxed);
        if (!prime) continue;
        size_t seen = first.load();
        // On failure, seen is reloaded, so the loop ends as soon as some thread has stored an
        // index at or below k; first therefore only ever decreases.
        while (k < seen && !first.compare_exchange_weak(seen, k)) {
        }
      }
    };
    // The callback stores survivors.size() into next, so every later fetch_add yields an
    // out-of-range index and its thread returns.
    RunThreadTeam(threads, work, [&] { next.store(survivors.size()); });
    return first.load();
  };
}

Natural NextPrimeParallel(const Natural& n, unsigned threads, std::atomic<uint64_t>* tested) {
  // With one thread and no counter, the single-thread survivor test is used, which skips the team.
  if (threads <= 1 && !tested) return NextPrime(n);
  return NextPrime(n, ParallelSurvivorTest(threads, tested));
}

bool PreviousPrimeParallel(const Natural& n, Natural& prime, unsigned threads,
                           std::atomic<uint64_t>* tested) {
  if (threads <= 1 && !tested) return PreviousPrime(n, prime);
  return PreviousPrime(n, prime, ParallelSurvivorTest(threads, tested));
}

}  // namespace veltrum
