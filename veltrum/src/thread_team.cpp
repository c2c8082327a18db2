// The team's threads, and the memory failure carried to the caller (see
// thread_team.h).
#include "thread_team.h"

#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace veltrum {

void RunThreadTeam(unsigned threads, const std::function<void()>& work,
                   const std::function<void()>& stop) {
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto guarded = [&] {
    try {
      work();
    } catch (const std::bad_alloc&) {
      std::lock_guard<std::mutex> lock(failureMutex);
      if (!failure) failure = std::current_exception();
      stop();
    }
  };
  std::vector<std::thread> team;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      team.emplace_back(guarded);
    } catch (const std::exception&) {
      break;  // fewer threads (system_error, bad_alloc)
    }
  }
  guarded();
  for (std::thread& thread : team)
    thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace veltrum
