// The large-number commands of the taravel program: --next, --previous,
// --is-prime, --factor and --random, on numbers from the command line or from
// standard input, on all the processor's cores (large_number_arguments.h
// gives the grammar).
//
// The numbers given as arguments are all read first, so that a bad one
// refuses the whole command (exit status 2) before any work. Lines of
// standard input are read as the batch goes: a bad line gets one message
// naming its line number on standard error and no result line, the others
// go on, and the exit status is then 1. Results go to standard output, one
// line each, in input order; --verbose adds the bits, digits, distance
// ("delta") and time of each on standard error.
//
// Threads: a batch gives each of T workers whole items (each worker makes
// its own library objects); a single --next or --previous instead tests the
// candidates of its one search on T threads (parallel_prime_search.hpp), and
// a single random prime or safe prime its numbered tries (the same, and
// parallel_safe_prime.hpp).
// The work calls the library's C++ code directly; the timing is each
// item's own clock, not the library's process-wide stopwatch.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "cli/large_number_arguments.h"
#include "cli/number_expression.h"

namespace taravel {

// The result of one item, with the texts for the two outputs.
struct LargeNumberResult {
  bool ok = false;
  std::string line;    // the result line: digits, or "prime" / "composite" / "neither"
  std::string detail;  // for --verbose: "3402 bits, 1024 digits, delta +1234"
  std::string reason;  // on failure: "has no prime below it", ...
  int status = 0;      // on failure: 1, or 2 for a result beyond the digit limit
};

// One --next, --previous, --is-prime, --nth-prime or --factor on n, the
// search or the factoring on `threads` threads; `timeout` bounds a factoring
// (seconds, 0: none); `tested`, when given, counts a search's candidates as
// they are tested.
LargeNumberResult ComputeLargeNumber(LargeNumberCommand command, const veltrum::Natural& n,
                                     unsigned threads, double timeout = 0,
                                     std::atomic<uint64_t>* tested = nullptr);
// One random prime of `bits` bits (a safe prime when `safe`), its tries on
// `threads` threads.
LargeNumberResult DrawRandomPrime(uint32_t bits, bool safe, unsigned threads,
                                  std::atomic<uint64_t>* tested = nullptr);

// "1.234567 s": a time in seconds with microseconds, as --verbose shows it.
std::string SecondsText(std::chrono::steady_clock::duration elapsed);

// Runs the command line and returns the exit status; when stopped by a
// signal or a closed standard output it ends the process itself.
int RunLargeNumberCommandLine(const LargeNumberCommandLine& line);

}  // namespace taravel
