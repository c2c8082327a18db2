// One uniformly random safe prime drawn on several threads (for the command
// line; in veltrum_parallel, not in the library file).
//
// The rounds of the draw (random_safe_prime.hpp: each round draws fresh q
// until eight survive the sieve, tests them together and keeps its first
// accepted one) are numbered 0, 1, 2, ... as the threads take them from a
// shared counter; each thread draws its own rounds. The answer is the
// accepted round of the lowest number: a thread that accepts lowers the
// shared "first accepted so far", no thread starts a number beyond it, and
// every number below it has been tried and rejected. The rounds are
// independent and identically distributed and that order is fixed before
// any is drawn, so the answer is the first accepted try of one sequence of
// independent tries, as uniform as the one-thread draw's, whichever thread
// finishes first (the rule of RandomPrimeParallel). Nothing is shared but
// two atomic counters per round (about 60 tries, 3 ms at 1536 bits) and,
// once, a mutex for the answer, and a thread does at most one round past
// the answer, so wall time should fall nearly by the number of threads on
// idle cores (about 375 rounds per 1536-bit safe prime).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "veltrum/natural.hpp"

namespace veltrum {

// RandomSafePrime with its tries on `threads` threads; false when bits is out
// of range or the random source fails. `tested`, when given, counts the tries
// as they go, for a progress display. Memory that a thread cannot have is
// thrown (std::bad_alloc) on the caller's thread.
bool RandomSafePrimeParallel(size_t bits, Natural& prime, unsigned threads,
                             std::atomic<uint64_t>* tested = nullptr);

}  // namespace veltrum
