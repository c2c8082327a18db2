// The prime k-tuplets command (see tuplets_command.h).
#include "cli/tuplets_command.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/large_number_commands.h"
#include "cli/process_setup.h"
#include "cli/terminal_sink.h"
#include "engine/engine_tables.h"
#include "engine/prime_tuplets.h"
#include "generate/system_error_text.h"
#include "text/decimal_format.h"

namespace taravel {

namespace {

// Pieces of a count: at least this many numbers each (a few hundred
// segments, so that placing the sieving primes costs little), and about
// four per thread, so that threads that finish early take more.
constexpr uint64_t MinPieceNumbers = uint64_t{30} * PackedSegmentBytes * 64;
constexpr uint32_t PiecesPerThread = 4;

// A piece boundary: the least number 30 m + 7 >= n with m >= 1. Every tuplet
// lies within one 30 m + 7 .. 30 m + 31, or below 37, so none is cut.
uint64_t PieceBoundary(uint64_t n) {
  if (n <= 37) return 37;
  return (n - 7 + 29) / 30 * 30 + 7;
}

// Rendered tuplets are gathered up to here before they are written.
constexpr size_t ListingBlockBytes = size_t{1} << 20;
constexpr size_t LongestLine = 6 * 12 + 4;  // six members of 10 digits and ", "

char* RenderTuplet(char* out, uint32_t k, const Tuplet& t) {
  const uint32_t* const offsets = TupletOffsets(k, t.pattern);
  *out++ = '(';
  for (uint32_t m = 0; m < k; ++m) {
    if (m != 0) *out++ = ',', *out++ = ' ';
    WriteNumber(t.first + offsets[m], out);
  }
  *out++ = ')';
  *out++ = '\n';
  return out;
}

// Lists the tuplets into the sink; returns their number. Once no target
// wants more, only counts.
uint64_t ListTuplets(uint32_t k, uint32_t min, uint32_t max, ListingSink& sink) {
  std::vector<char> block(ListingBlockBytes + LongestLine);
  char* const begin = block.data();
  char* out = begin;
  uint64_t count = 0;
  std::vector<Tuplet> found;
  TupletSieve sieve(k, min, max);
  bool live = true;
  while (sieve.Next(found)) {
    count += found.size();
    if (!live) continue;
    for (const Tuplet& t : found) {
      out = RenderTuplet(out, k, t);
      if (static_cast<size_t>(out - begin) >= ListingBlockBytes) {
        live = sink.Write(begin, static_cast<size_t>(out - begin));
        out = begin;
      }
    }
  }
  if (live && out != begin) sink.Write(begin, static_cast<size_t>(out - begin));
  return count;
}

std::string TupletFileName(uint32_t k, uint32_t min, uint32_t max) {
  return "T" + std::to_string(k) + "[" + std::to_string(min) + "," + std::to_string(max) + "].txt";
}

void ReportFile(const char* name, OutputFileResult result, int error) {
  std::string message;
  if (result == OutputFileResult::MemoryShort) {
    message = std::string("Memory is short: this request needs ") +
              FormatThousands(static_cast<uint32_t>(ListingFile::WorkingBytes)) +
              " bytes of working memory, and they could not be had!";
  } else {
    message = std::string(result == OutputFileResult::NotCreated ? "Can't create the file \""
                                                                 : "Can't write the file \"") +
              name + "\" !";
    if (error != 0) message += std::string(" (") + SystemErrorText(error) + ")";
  }
  std::fprintf(stderr, "taravel: %s\n", message.c_str());
}

}  // namespace

uint64_t CountTupletsOnThreads(uint32_t k, uint32_t min, uint32_t max, unsigned threads) {
  const uint64_t numbers = uint64_t{max} - min + 1;
  uint64_t pieces =
      std::min<uint64_t>(uint64_t{threads} * PiecesPerThread, numbers / MinPieceNumbers + 1);
  if (threads <= 1 || pieces <= 1) return CountTuplets(k, min, max);
  // Piece i is [bounds[i], bounds[i + 1] - 1]; bounds ascend (some pieces may be empty).
  std::vector<uint64_t> bounds{min};
  for (uint64_t i = 1; i < pieces; ++i)
    bounds.push_back(std::min(uint64_t{max} + 1,
                              std::max(bounds.back(), PieceBoundary(min + numbers * i / pieces))));
  bounds.push_back(uint64_t{max} + 1);
  std::atomic<uint64_t> next{0}, total{0};
  auto work = [&] {
    uint64_t sum = 0;
    for (uint64_t i; (i = next++) < pieces;)
      if (bounds[i] < bounds[i + 1])
        sum += CountTuplets(k, static_cast<uint32_t>(bounds[i]),
                            static_cast<uint32_t>(bounds[i + 1] - 1));
    total += sum;
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < std::min<uint64_t>(threads, pieces); ++t) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads already started, and this one, do the rest
    }
  }
  work();
  for (std::thread& w : workers)
    w.join();
  return total;
}

int RunTupletsCommandLine(const CommandLine& line) {
  InstallGenerateSignalHandlers();
  InitPrimeTables();
  if (!TablesComplete) {
    std::fputs("taravel: the prime tables could not be built (out of memory)\n", stderr);
    return 1;
  }
  const uint32_t k = line.tuplets;
  const unsigned threads = line.threads != 0 ? line.threads : ProcessorCount();
  const auto start = std::chrono::steady_clock::now();
  uint64_t count;
  bool failed = false;
  ListingOutcome outcome;
  const std::string name = TupletFileName(k, line.min, line.max);
  if (line.file || line.print) {
    TerminalSink sink(name.c_str(), line.file, line.print, outcome, false);
    if (line.file && sink.openResult() != OutputFileResult::Written) {
      ReportFile(name.c_str(), sink.openResult(), outcome.fileError);
      failed = true;
    }
    count = ListTuplets(k, line.min, line.max, sink);
    const OutputFileResult result = sink.Finish();
    if (line.file && !failed && result != OutputFileResult::Written) {
      ReportFile(name.c_str(), result, outcome.fileError);
      failed = true;
    }
  } else {
    count = CountTupletsOnThreads(k, line.min, line.max, threads);
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;

  std::FILE* out = line.print ? stderr : stdout;
  std::fprintf(out, "range: [%u,%u]\ncount: %llu\ntime: %s\n", line.min, line.max,
               static_cast<unsigned long long>(count), SecondsText(elapsed).c_str());
  if (!outcome.fileName.empty()) std::fprintf(out, "file: %s\n", outcome.fileName.c_str());
  if (outcome.stdoutFailed || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("taravel: cannot write to standard output\n", stderr);
    return 1;
  }
  return failed ? 1 : 0;
}

}  // namespace taravel
