// Survivors handed out in order to a team of threads.
#include "veltrum/parallel_prime_search.hpp"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "veltrum/primality.hpp"
#include "veltrum/prime_search.hpp"

namespace veltrum {

namespace {

SurvivorTest ParallelTest(unsigned threads) {
  return [threads](const CandidateWindow& window, const std::vector<uint32_t>& survivors) {
    std::atomic<size_t> next{0};
    std::atomic<size_t> first{survivors.size()};
    auto work = [&] {
      for (;;) {
        const size_t k = next.fetch_add(1);
        if (k >= first.load()) return;  // also ends at survivors.size()
        if (!IsBailliePswPrime(window.Candidate(survivors[k]))) continue;
        size_t seen = first.load();
        while (k < seen && !first.compare_exchange_weak(seen, k)) {
        }
      }
    };
    std::vector<std::thread> team;
    for (unsigned t = 1; t < threads; ++t) {
      try {
        team.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // fewer threads, same answer
      }
    }
    work();
    for (std::thread& thread : team)
      thread.join();
    return first.load();
  };
}

}  // namespace

Natural NextPrimeParallel(const Natural& n, unsigned threads) {
  if (threads <= 1) return NextPrime(n);
  return NextPrime(n, ParallelTest(threads));
}

bool PreviousPrimeParallel(const Natural& n, Natural& prime, unsigned threads) {
  if (threads <= 1) return PreviousPrime(n, prime);
  return PreviousPrime(n, prime, ParallelTest(threads));
}

}  // namespace veltrum
