// Survivors handed out in order to a team of threads.
#include "veltrum/parallel_prime_search.hpp"

#include <atomic>
#include <exception>
#include <mutex>
#include <new>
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
    std::mutex failureMutex;
    std::exception_ptr failure;  // memory a thread could not have
    auto work = [&] {
      try {
        for (;;) {
          const size_t k = next.fetch_add(1);
          if (k >= first.load()) return;  // also ends at survivors.size()
          if (!IsBailliePswPrime(window.Candidate(survivors[k]))) continue;
          size_t seen = first.load();
          while (k < seen && !first.compare_exchange_weak(seen, k)) {
          }
        }
      } catch (const std::bad_alloc&) {
        // Stops the others; the caller's thread reports it after the join.
        std::lock_guard<std::mutex> lock(failureMutex);
        failure = std::current_exception();
        next.store(survivors.size());
      }
    };
    std::vector<std::thread> team;
    for (unsigned t = 1; t < threads; ++t) {
      try {
        team.emplace_back(work);
      } catch (const std::exception&) {
        break;  // fewer threads (system_error, bad_alloc), same answer
      }
    }
    work();
    for (std::thread& thread : team)
      thread.join();
    if (failure) std::rethrow_exception(failure);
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
