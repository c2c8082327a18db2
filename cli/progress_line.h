// The progress line of the command-line program: on standard error, and
// only when it is a terminal, what a request that takes longer than a
// second is doing ("taravel: writing the listing ... 37%, 4 s", or for a
// large-number search "taravel: searching ... 1234 candidates tested, 4 s"),
// rewritten in place four times a second by a thread of its own.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace taravel {

class ProgressLine {
 public:
  // Without a thread (the system refuses one) the request goes on unshown.
  ProgressLine();
  ~ProgressLine() { Stop(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Ends the display and clears its line.
  void Stop();
  // What the request is doing; phase must outlive the line.
  void SetPhase(const char* phase) { phase_.store(phase); }
  // A count of candidates tested, shown instead of a share; count must
  // outlive the line.
  void ShowCount(const std::atomic<uint64_t>* count) { count_.store(count); }
  // Bytes of the listing written so far, of total.
  void SetShare(uint64_t done, uint64_t total) {
    total_.store(total);
    done_bytes_.store(done);
  }

 private:
  void Run();

  std::atomic<const char*> phase_{"counting"};
  std::atomic<uint64_t> done_bytes_{0}, total_{0};
  std::atomic<const std::atomic<uint64_t>*> count_{nullptr};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool shown_ = false;
  std::thread thread_;
};

// Erases a progress line that stands unfinished on the terminal. For the
// signal handlers, which call it before the process ends: async-signal-safe.
void EraseProgressLine();

}  // namespace taravel
