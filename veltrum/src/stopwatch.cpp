// Stopwatch over std::chrono::steady_clock.
#include "stopwatch.h"

#include <chrono>
#include <mutex>

namespace veltrum {

namespace {

using Clock = std::chrono::steady_clock;

struct Stopwatch {
  std::mutex mutex;
  bool running = false;
  uint64_t accumulated = 0;  // microseconds of the finished spans
  Clock::time_point started;
};

Stopwatch& Instance() {
  static Stopwatch watch;
  return watch;
}

uint64_t MicrosecondsSince(Clock::time_point start) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

}  // namespace

void StopwatchEnable(bool on) {
  Stopwatch& w = Instance();
  std::lock_guard<std::mutex> lock(w.mutex);
  // Enabling while running or disabling while stopped changes nothing, so a repeated enable does
  // not restart or lose the open span.
  if (on && !w.running) {
    w.started = Clock::now();
    w.running = true;
  } else if (!on && w.running) {
    w.accumulated += MicrosecondsSince(w.started);
    w.running = false;
  }
}

// Sets the total to `microseconds` and restarts the current span from now, so a running stopwatch
// keeps counting on top of the new total; with stop false a stopped one stays stopped.
void StopwatchReset(uint64_t microseconds, bool stop) {
  Stopwatch& w = Instance();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.accumulated = microseconds;
  w.started = Clock::now();
  if (stop) w.running = false;
}

uint64_t StopwatchMicroseconds() {
  Stopwatch& w = Instance();
  std::lock_guard<std::mutex> lock(w.mutex);
  // A read while running adds the open span without ending it.
  return w.accumulated + (w.running ? MicrosecondsSince(w.started) : 0);
}

}  // namespace veltrum
