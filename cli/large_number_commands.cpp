// The large-number commands: each number's result computed on the threads
// asked for (one per processor by default), the lines written in input
// order (see large_number_commands.h).
#include "cli/large_number_commands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/batch_runner.h"
#include "cli/command_line_arguments.h"
#include "cli/factor_command.h"
#include "cli/line_output.h"
#include "cli/line_reader.h"
#include "cli/process_setup.h"
#include "cli/progress_line.h"
#include "cli/stop_signals.h"
#include "engine/engine_tables.h"
#include "engine/nth_prime.h"
#include "generate/system_error_text.h"
#include "veltrum/parallel_prime_search.hpp"
#include "veltrum/parallel_safe_prime.hpp"
#include "veltrum/primality.hpp"
#include "veltrum/random_prime.hpp"

namespace taravel {

using veltrum::Natural;

namespace {

std::string MemoryShortText(std::string_view shown) {
  return "Memory is short: the working memory for '" + ShownArgument(shown) + "' could not be had!";
}

std::string MemoryShortNote(std::string_view shown) {
  return "taravel: " + MemoryShortText(shown) + "\n";
}

std::string SizeText(const Natural& n) {
  const std::string digits = DecimalText(n);
  return std::to_string(veltrum::BitLength(n)) + " bits, " + std::to_string(digits.size()) +
         " digits";
}

// "+1234" or "-1234", as the window shows the delta.
std::string DeltaText(const Natural& from, const Natural& to) {
  if (veltrum::Compare(to, from) >= 0) return "+" + DecimalText(veltrum::Sub(to, from));
  return "-" + DecimalText(veltrum::Sub(from, to));
}

// The subject of a message: "line 7" for standard input, "N" or "#3" for
// the arguments.
struct Subject {
  std::string name;   // "line 7", "N"
  std::string shown;  // the input as shown in messages, or empty
};

BatchOutcome Outcome(const Subject& subject, const LargeNumberResult& result,
                     std::chrono::steady_clock::duration elapsed, bool verbose, int lineStatus) {
  BatchOutcome outcome;
  std::string quoted = subject.shown.empty() ? "" : ": '" + subject.shown + "'";
  if (!result.ok) {
    // A line of a batch fails with 1; an argument with its result's status.
    outcome.status = lineStatus != 0 ? lineStatus : result.status;
    outcome.note = "taravel: " + subject.name + " " + result.reason + quoted + "\n";
    return outcome;
  }
  outcome.hasLine = true;
  outcome.line = result.line;
  outcome.status = result.status;  // 1 for a factorization cut short
  if (verbose) {
    // "line 7: ...", "#3: ..." or, for an argument, "'10^100': ...".
    const std::string label = subject.name == "N" ? "'" + subject.shown + "'" : subject.name;
    outcome.note = "taravel: " + label + ": " + result.detail + ", " + SecondsText(elapsed) + "\n";
  }
  return outcome;
}

// The note of an item whose working memory could not be had; it ends the
// run. When even the note finds no memory, the runner says it in fixed
// words.
BatchOutcome MemoryShort(std::string_view shown) {
  BatchOutcome outcome;
  outcome.fatal = true;
  outcome.status = 1;
  try {
    outcome.note = MemoryShortNote(shown);
  } catch (const std::bad_alloc&) {
    outcome.note.clear();
  }
  return outcome;
}

// compute() for the item shown as `shown`, or the end of the run when its
// memory is short.
template <typename Compute>
BatchOutcome WithinMemory(std::string_view shown, Compute compute) {
  try {
    return compute();
  } catch (const std::bad_alloc&) {
    return MemoryShort(shown);
  }
}

// compute(tested) with the progress line of a single search on a terminal
// (standard error has nothing else to show meanwhile), or compute(nullptr).
template <typename Compute>
LargeNumberResult Shown(bool single, const char* phase, Compute compute) {
  if (!single) return compute(static_cast<std::atomic<uint64_t>*>(nullptr));
  std::atomic<uint64_t> tested{0};
  ProgressLine progress;
  progress.SetPhase(phase);
  progress.ShowCount(&tested);
  return compute(&tested);  // the line is cleared when progress ends
}

int Finish(const BatchResult& result) {
  EraseProgressLine();  // a search's line still standing when the run ends early
  if (result.end == BatchEnd::Stopped) EndBySignal(StopSignal());
  if (result.end == BatchEnd::OutputFailed) {
    std::fputs("taravel: cannot write to standard output\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);  // workers may still be busy
  }
  if (result.end == BatchEnd::Failed) std::_Exit(1);  // its note is written
  return result.status;
}

// The N of --nth-prime, when it is one: 1 to 203280221.
bool NthPrimeIndex(const Natural& n, uint32_t* index) {
  if (veltrum::BitLength(n) > 32) return false;
  const uint64_t value = veltrum::ToU64(n);
  if (value < 1 || value > LargestNthPrimeIndex) return false;
  *index = static_cast<uint32_t>(value);
  return true;
}

constexpr const char* NthPrimeBound =
    "is out of range: N must be 1 to 203,280,221 (the count of primes below 2^32)";

}  // namespace

std::string SecondsText(std::chrono::steady_clock::duration elapsed) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%06lld s", static_cast<long long>(us / 1000000),
                static_cast<long long>(us % 1000000));
  return text;
}

LargeNumberResult ComputeLargeNumber(LargeNumberCommand command, const Natural& n, unsigned threads,
                                     double timeout, std::atomic<uint64_t>* tested) {
  if (command == LargeNumberCommand::Factor) return FactorLargeNumber(n, threads, timeout);
  LargeNumberResult r;
  if (command == LargeNumberCommand::IsPrime) {
    r.ok = true;
    r.line = veltrum::BitLength(n) <= 1 ? "neither" : veltrum::IsPrime(n) ? "prime" : "composite";
    r.detail = SizeText(n);
    return r;
  }
  Natural prime;
  if (command == LargeNumberCommand::NthPrime) {
    uint32_t index;
    if (!NthPrimeIndex(n, &index)) {
      r.reason = std::string(NthPrimeBound);
      r.status = 2;
      return r;
    }
    prime = veltrum::FromU64(NthPrime(index));
    r.ok = true;
    r.line = DecimalText(prime);
    r.detail = SizeText(prime);
    return r;
  }
  if (command == LargeNumberCommand::Next) {
    prime = veltrum::NextPrimeParallel(n, threads, tested);
    if (!FitsNumberDigits(prime)) {
      r.reason = "has no next prime of at most 1024 digits";
      r.status = 2;
      return r;
    }
  } else if (!veltrum::PreviousPrimeParallel(n, prime, threads, tested)) {
    r.reason = "has no prime below it";
    r.status = 1;
    return r;
  }
  r.ok = true;
  r.line = DecimalText(prime);
  r.detail = SizeText(prime) + ", delta " + DeltaText(n, prime);
  return r;
}

LargeNumberResult DrawRandomPrime(uint32_t bits, bool safe, unsigned threads,
                                  std::atomic<uint64_t>* tested) {
  LargeNumberResult r;
  Natural prime;
  if (!(safe ? veltrum::RandomSafePrimeParallel(bits, prime, threads, tested)
             : veltrum::RandomPrimeParallel(bits, prime, threads, tested))) {
    r.reason = "failed: the system's random source failed";
    r.status = 1;
    return r;
  }
  r.ok = true;
  r.line = DecimalText(prime);
  r.detail = SizeText(prime) + (safe ? ", safe" : "");
  return r;
}

namespace {

// Ends the run on the main thread for want of memory.
int EndForMemory(const char* shown) {
  try {
    std::fputs(MemoryShortNote(shown).c_str(), stderr);
  } catch (const std::bad_alloc&) {
    std::fputs("taravel: Memory is short: the working memory could not be had!\n", stderr);
  }
  return 1;
}

int RunCommandLine(const LargeNumberCommandLine& line);

}  // namespace

int RunLargeNumberCommandLine(const LargeNumberCommandLine& line) {
  try {
    return RunCommandLine(line);
  } catch (const std::bad_alloc&) {
    // What no item caught: the batch's own memory, or the search's before
    // it began. The number it was for is the one argument, or BITS.
    return EndForMemory(line.command == LargeNumberCommand::Random ? line.bitsText
                        : line.numbers.size() == 1                 ? line.numbers[0]
                                                                   : "the batch");
  }
}

namespace {

int RunCommandLine(const LargeNumberCommandLine& line) {
  using Clock = std::chrono::steady_clock;
  const unsigned threads = line.threads != 0 ? line.threads : ProcessorCount();
  const LargeNumberCommand command = line.command;
  const bool verbose = line.verbose;

  // Arguments: every number is read before any work.
  std::vector<Natural> numbers(line.numbers.size());
  for (size_t i = 0; i < line.numbers.size(); ++i) {
    std::string reason;
    bool read;
    try {
      read = EvaluateNumber(line.numbers[i], &numbers[i], &reason);
    } catch (const std::bad_alloc&) {
      return EndForMemory(line.numbers[i]);
    }
    if (!read) {
      std::fprintf(stderr, "taravel: N %s: '%s' (try 'taravel --help')\n", reason.c_str(),
                   ShownArgument(line.numbers[i]).c_str());
      return 2;
    }
    uint32_t index;
    if (command == LargeNumberCommand::NthPrime && !NthPrimeIndex(numbers[i], &index)) {
      std::fprintf(stderr, "taravel: N %s: '%s' (try 'taravel --help')\n", NthPrimeBound,
                   ShownArgument(line.numbers[i]).c_str());
      return 2;
    }
  }
  if (command == LargeNumberCommand::NthPrime) {
    InitPrimeTables();
    if (!TablesComplete) {
      std::fputs("taravel: the prime tables could not be built (out of memory)\n", stderr);
      return 1;
    }
  }

  CatchStopSignals();
  LineOutput out(1);
  BatchSource source;
  BatchWork work;
  unsigned workers = threads, searchThreads = 1;

  if (command == LargeNumberCommand::Random) {
    uint32_t drawn = 0;
    const uint32_t count = line.count;
    source = [drawn, count](BatchInput*) mutable { return drawn++ < count; };
    if (count < workers) workers = count > 0 ? count : 1;
    searchThreads = threads / workers;  // all of them for a single draw
    work = [bits = line.bits, safe = line.safe, bitsText = line.bitsText, verbose, searchThreads,
            single = count == 1](uint64_t index, const BatchInput&) {
      return WithinMemory(bitsText, [&] {
        const auto start = Clock::now();
        const LargeNumberResult result = Shown(single, "drawing", [&](auto* tested) {
          return DrawRandomPrime(bits, safe, searchThreads, tested);
        });
        return Outcome({"#" + std::to_string(index + 1), ""}, result, Clock::now() - start, verbose,
                       1);
      });
    };
  } else if (!line.fromStdin) {
    size_t next = 0;
    const size_t total = numbers.size();
    source = [next, total](BatchInput*) mutable { return next++ < total; };
    if (numbers.size() == 1 && command != LargeNumberCommand::IsPrime) {
      searchThreads = threads;  // one search on every thread
      workers = 1;
    } else if (numbers.size() < workers) {
      workers = static_cast<unsigned>(numbers.size());
    }
    // A single --next or --previous shows its candidates on a terminal.
    const bool singleSearch = numbers.size() == 1 && (command == LargeNumberCommand::Next ||
                                                      command == LargeNumberCommand::Previous);
    work = [&numbers, &line, command, verbose, searchThreads, singleSearch](uint64_t index,
                                                                            const BatchInput&) {
      return WithinMemory(line.numbers[index], [&] {
        const auto start = Clock::now();
        const LargeNumberResult result = Shown(singleSearch, "searching", [&](auto* tested) {
          return ComputeLargeNumber(command, numbers[index], searchThreads, line.timeout, tested);
        });
        return Outcome({"N", ShownArgument(line.numbers[index])}, result, Clock::now() - start,
                       verbose, 0);
      });
    };
  } else {
    auto reader = std::make_shared<LineReader>(0);
    uint64_t lineNumber = 0;
    bool failed = false;
    source = [reader, lineNumber, failed](BatchInput* input) mutable {
      if (failed) return false;
      ++lineNumber;
      LineReader::Result read;
      try {
        read = reader->Next(&input->text);
      } catch (const std::bad_alloc&) {
        input->error = MemoryShortText("line " + std::to_string(lineNumber));
        input->fatal = failed = true;
        return true;
      }
      switch (read) {
        case LineReader::Result::Line:
          return true;
        case LineReader::Result::TooLong:
          input->error = "line " + std::to_string(lineNumber) + " is longer than " +
                         std::to_string(LineReader::kMaxLineBytes) + " bytes";
          return true;
        case LineReader::Result::Error:
          input->error = std::string("standard input cannot be read (") +
                         SystemErrorText(reader->error()) + ")";
          failed = true;
          return true;
        case LineReader::Result::Utf16:
          input->error = std::string("standard input is ") + reader->encoding() +
                         " text (it begins with a byte-order mark): give the numbers as "
                         "ASCII or UTF-8, one per line";
          failed = true;
          return true;
        case LineReader::Result::End:
          break;
      }
      return false;
    };
    work = [command, verbose, timeout = line.timeout](uint64_t index, const BatchInput& input) {
      if (!input.error.empty()) {
        BatchOutcome outcome;
        outcome.note = "taravel: " + input.error + "\n";
        outcome.status = 1;
        outcome.fatal = input.fatal;
        return outcome;
      }
      return WithinMemory(input.text, [&] {
        const auto start = Clock::now();
        Subject subject{"line " + std::to_string(index + 1), ShownArgument(input.text)};
        Natural n;
        LargeNumberResult result;
        if (!EvaluateNumber(input.text, &n, &result.reason))
          result.status = 1;
        else
          result = ComputeLargeNumber(command, n, 1, timeout);
        return Outcome(subject, result, Clock::now() - start, verbose, 1);
      });
    };
  }
  // The prime counting behind --nth-prime keeps its partial sieve in
  // process-wide memory: one N at a time (each takes milliseconds).
  if (command == LargeNumberCommand::NthPrime) workers = 1;
  return Finish(RunBatch(std::move(source), std::move(work), workers, out));
}

}  // namespace

}  // namespace taravel
