// A bounded ring of result slots between one reader, the workers and the
// writer, under one mutex.
#include "cli/batch_runner.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/standard_streams.h"
#include "cli/stop_signals.h"

namespace taravel {

namespace {

BatchOutcome MemoryShortOutcome() {
  BatchOutcome outcome;
  outcome.fatal = true;  // with an empty note: the writer says it in fixed words
  outcome.status = 1;
  return outcome;
}

struct Shared {
  BatchSource source;
  BatchWork work;
  size_t window;

  std::mutex mutex;
  std::condition_variable jobReady, slotFree, resultReady;
  std::deque<std::pair<uint64_t, BatchInput>> jobs;
  std::vector<std::optional<BatchOutcome>> slots;  // result of item i at i % window
  uint64_t read = 0, written = 0;
  bool started = false, sourceDone = false, abandoned = false;
};

void ReadInputs(const std::shared_ptr<Shared>& s) {
  for (;;)
    try {
      {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->slotFree.wait(
            lock, [&] { return s->abandoned || (s->started && s->read - s->written < s->window); });
        if (s->abandoned) return;
      }
      BatchInput input;
      const bool more = s->source(&input);
      std::lock_guard<std::mutex> lock(s->mutex);
      if (!more) {
        s->sourceDone = true;
        s->jobReady.notify_all();
        s->resultReady.notify_one();
        return;
      }
      s->jobs.emplace_back(s->read, std::move(input));
      ++s->read;
      s->jobReady.notify_one();
    } catch (const std::bad_alloc&) {
      // No room for the next input: it becomes an input that ends the run.
      std::lock_guard<std::mutex> lock(s->mutex);
      s->slots[s->read % s->window] = MemoryShortOutcome();
      ++s->read;
      s->sourceDone = true;
      s->jobReady.notify_all();
      s->resultReady.notify_one();
      return;
    }
}

void Work(const std::shared_ptr<Shared>& s) {
  for (;;) {
    std::pair<uint64_t, BatchInput> job;
    {
      std::unique_lock<std::mutex> lock(s->mutex);
      s->jobReady.wait(lock, [&] { return s->abandoned || !s->jobs.empty() || s->sourceDone; });
      if (s->abandoned || s->jobs.empty()) return;
      job = std::move(s->jobs.front());
      s->jobs.pop_front();
    }
    BatchOutcome outcome;
    try {
      outcome = s->work(job.first, job.second);
    } catch (const std::bad_alloc&) {
      outcome = MemoryShortOutcome();
    }
    std::lock_guard<std::mutex> lock(s->mutex);
    s->slots[job.first % s->window] = std::move(outcome);
    if (job.first == s->written) s->resultReady.notify_one();
  }
}

void WriteNote(const char* note, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = WriteSome(2, note + done, length - done);
    if (n <= 0) return;  // nowhere to say it
    done += static_cast<size_t>(n);
  }
}

// The note of an item that could not even say which input it was.
constexpr char kMemoryShortNote[] =
    "taravel: Memory is short: the working memory for the next input could not be had!\n";

}  // namespace

BatchResult RunBatch(BatchSource source, BatchWork work, unsigned threads, LineOutput& out) {
  auto s = std::make_shared<Shared>();
  s->source = std::move(source);
  s->work = std::move(work);
  s->window = static_cast<size_t>(threads) * kWindowPerThread;
  s->slots.resize(s->window);

  std::vector<std::thread> team;
  try {
    team.emplace_back(ReadInputs, s);
    for (unsigned t = 0; t < threads; ++t)
      team.emplace_back(Work, s);
  } catch (const std::exception&) {
    // The system refuses further threads (system_error, or bad_alloc): those made do the work.
    // Without a reader or a worker the batch runs on this thread alone.
  }
  // The reader starts only now, so that a batch without enough threads has
  // read nothing yet when it runs here instead.
  const bool alone = team.size() < 2;
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (alone) {
      s->abandoned = true;  // the few threads made end at once
    } else {
      s->started = true;
    }
  }
  s->slotFree.notify_all();
  s->jobReady.notify_all();
  if (alone)
    for (std::thread& thread : team)
      thread.join();

  BatchResult result;
  auto abandon = [&](BatchEnd end) {
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->abandoned = true;
    }
    s->jobReady.notify_all();
    s->slotFree.notify_all();
    for (std::thread& thread : team)
      if (thread.joinable()) thread.detach();
    result.end = end;
    return result;
  };
  auto deliver = [&](BatchOutcome& outcome) {
    if (outcome.status > result.status) result.status = outcome.status;
    if (!outcome.note.empty() || outcome.fatal) {
      if (!out.Flush()) return false;  // the lines before it first
      if (outcome.note.empty())
        WriteNote(kMemoryShortNote, sizeof kMemoryShortNote - 1);
      else
        WriteNote(outcome.note.data(), outcome.note.size());
      if (outcome.fatal) return false;
    }
    return !outcome.hasLine || out.Add(outcome.line);
  };
  auto ended = [&] {
    return out.failed()                         ? BatchEnd::OutputFailed
           : StopSignal() != 0 || out.stopped() ? BatchEnd::Stopped
                                                : BatchEnd::Failed;
  };

  if (alone) {
    for (uint64_t index = 0;; ++index) {
      BatchInput input;
      if (StopSignal() != 0) return abandon(BatchEnd::Stopped);
      BatchOutcome outcome;
      try {
        if (!s->source(&input)) break;
        outcome = s->work(index, input);
      } catch (const std::bad_alloc&) {
        outcome = MemoryShortOutcome();
      }
      if (!deliver(outcome)) return abandon(ended());
    }
  } else {
    for (;;) {
      std::optional<BatchOutcome> outcome;
      {
        std::unique_lock<std::mutex> lock(s->mutex);
        auto& slot = s->slots[s->written % s->window];
        if (!slot && !(s->sourceDone && s->written == s->read)) {
          // Nothing to write yet: what is buffered goes out before the wait.
          lock.unlock();
          if (!out.Flush()) return abandon(ended());
          lock.lock();
        }
        while (!slot && !(s->sourceDone && s->written == s->read) && StopSignal() == 0)
          s->resultReady.wait_for(lock, std::chrono::milliseconds(50));
        if (!slot) {
          if (StopSignal() != 0) {
            lock.unlock();
            return abandon(BatchEnd::Stopped);
          }
          break;  // every item written
        }
        outcome = std::move(slot);
        slot.reset();
        ++s->written;
        s->slotFree.notify_one();
      }
      if (!deliver(*outcome)) return abandon(ended());
    }
    for (std::thread& thread : team)
      thread.join();
  }
  if (!out.Flush()) return abandon(ended());
  return result;
}

}  // namespace taravel
