// The command line of the large-number commands:
//
//   taravel --next N...        the least prime greater than each N
//   taravel --previous N...    the greatest prime less than each N
//   taravel --is-prime N...    "prime", "composite" or "neither" for each N
//   taravel --random BITS [--count K]
//                              K random primes of exactly BITS bits
//   taravel --nth-prime N...   the N-th prime (2 is the first), 1 <= N <= 203280221
//   taravel --random BITS --safe [--count K]
//                              K random safe primes (2q + 1, q prime)
//   taravel --factor N... [--timeout S]
//                              the prime factors of each N, at most S seconds each
//
// with --threads T, --verbose, and "-" in place of the numbers to read them
// from standard input. --random, --count and --threads take the next
// argument as their value; "--" ends the options. Refused (exit status 2):
//   taravel --random BITS --safe [--count K]
//                              K random safe primes (2q + 1, q prime)
//   taravel --factor N... [--timeout S]
//                              the prime factors of each N, at most S seconds each
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace taravel {

// More threads than this gain nothing on any machine and would only cost
// memory (each may hold kWindowPerThread results).
constexpr uint32_t kMaxThreads = 1024;
// The longest --timeout: a year.
constexpr double kMaxTimeoutSeconds = 365.0 * 24 * 3600;

enum class LargeNumberCommand { None, Next, Previous, IsPrime, Random, NthPrime, Factor };

struct LargeNumberCommandLine {
  LargeNumberCommand command = LargeNumberCommand::None;
  std::vector<const char*> numbers;  // as typed; empty when read from stdin
  bool fromStdin = false;            // "-" in place of the numbers
  uint32_t bits = 0;                 // --random
  const char* bitsText = "";         // BITS as typed
  bool safe = false;                 // --safe: safe primes
  uint32_t count = 1;                // --count
  uint32_t threads = 0;              // --threads; 0: one per processor
  bool verbose = false;
  double timeout = 0;  // --timeout S for --factor; 0: no limit
  std::string error;   // one line naming the problem; empty when the line is good
};

// Whether the arguments ask for a large-number command: one of --next,
// --previous, --is-prime, --random, --nth-prime, --count, --threads or
// --verbose before "--" (--help and --version are answered before, wherever
// they stand: HelpOrVersionAsked).
bool IsLargeNumberCommandLine(int argc, const char* const* argv);

// Parses such a line. Numbers are kept as text here and read later, so
// that each refusal names its argument.
LargeNumberCommandLine ParseLargeNumberCommandLine(int argc, const char* const* argv);

}  // namespace taravel
