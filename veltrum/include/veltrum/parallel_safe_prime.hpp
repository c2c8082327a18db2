// One uniformly random safe prime drawn on several threads (for the command
// line; in veltrum_parallel, not in the library file).
//
// The tries of the draw (random_safe_prime.hpp) are numbered 0, 1, 2, ... as
// the threads take them from a shared counter; each thread draws its own
// fresh q for the number it took. The answer is the accepted try of the
// lowest number: a thread that accepts lowers the shared "first accepted so
// far", no thread starts a number beyond it, and every number below it has
// been tried and rejected. As the tries are independent and identically
// distributed and that order is fixed before any is drawn, the answer is as
// uniform as the one-thread draw's, whichever thread finishes first (the
// rule of RandomPrimeParallel). The tries are independent, so wall time
// should fall nearly by the number of threads on idle cores (22,000 tries
// per 1536-bit safe prime);
// the threads share two atomic counters and, once, a mutex for the answer.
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
