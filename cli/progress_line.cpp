// The progress line's thread, and its erasure from a signal handler (see
// progress_line.h).
#include "cli/progress_line.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "cli/standard_streams.h"
#include "generate/temporary_file.h"

namespace taravel {
namespace {

// Whether a progress line stands unfinished on the terminal, for the signal
// handlers, which erase it before the process ends.
volatile sig_atomic_t s_progressShown = 0;

}  // namespace

void EraseProgressLine() {
  if (!s_progressShown) return;
  // A handler can do nothing more about a failed write.
  WriteAll(2, kEraseLine, std::strlen(kEraseLine));
}

ProgressLine::ProgressLine() {
  if (!StandardErrorIsTerminal()) return;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
  }
}

void ProgressLine::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (shown_) std::fputs(kEraseLine, stderr);
  s_progressShown = 0;
}

void ProgressLine::Run() {
  KeepTerminationSignalsAway();
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; })) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    if (seconds < 1) continue;
    const uint64_t total = total_.load();
    if (const std::atomic<uint64_t>* count = count_.load())
      std::fprintf(stderr, "%staravel: %s ... %llu candidates tested, %lld s", kEraseLine,
                   phase_.load(), static_cast<unsigned long long>(count->load()),
                   static_cast<long long>(seconds));
    else if (total != 0)
      std::fprintf(stderr, "%staravel: %s ... %u%%, %lld s", kEraseLine, phase_.load(),
                   static_cast<unsigned>(done_bytes_.load() * 100 / total),
                   static_cast<long long>(seconds));
    else
      std::fprintf(stderr, "%staravel: %s ... %lld s", kEraseLine, phase_.load(),
                   static_cast<long long>(seconds));
    shown_ = true;
    s_progressShown = 1;
  }
}

}  // namespace taravel
