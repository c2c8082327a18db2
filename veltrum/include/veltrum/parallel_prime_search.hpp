// The nearest prime above or below a number with the BPSW tests of each
// window's survivors spread over several threads (for the command line; the
// library's exports keep the one-thread search).
//
// The threads take survivors in ascending order from a shared counter; a
// thread that finds a prime lowers the shared "first prime so far" index,
// and no thread starts a survivor beyond it. Every survivor before the
// final index has been taken and found composite, so the answer is exactly
// the one-thread answer: the least prime above n (the greatest below).
// Each thread makes its own Montgomery objects; they share only two atomic
// counters and the read-only window. Wall time falls nearly by the number of
// threads when many survivors are tested before the prime (about 90 for
// 1024 digits); the cost over one thread is at most one test per thread.
//
// RandomPrimeParallel draws one random prime with its tries on several
// threads, uniform over the primes of the size as RandomPrime is (see
// src/parallel_random_prime.cpp).
//
// `tested`, when given, counts the candidates tested (survivors given to
// BPSW; tries of a draw) as they go, for a progress display. Memory that a
// thread cannot have is thrown (std::bad_alloc) on the caller's thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "veltrum/natural.hpp"

namespace veltrum {

// NextPrime on `threads` threads (1: the one-thread search).
Natural NextPrimeParallel(const Natural& n, unsigned threads,
                          std::atomic<uint64_t>* tested = nullptr);

// PreviousPrime on `threads` threads; false when n <= 2.
bool PreviousPrimeParallel(const Natural& n, Natural& prime, unsigned threads,
                           std::atomic<uint64_t>* tested = nullptr);

// RandomPrime with its tries on `threads` threads; false when bits is out of
// range or the random source fails.
bool RandomPrimeParallel(size_t bits, Natural& prime, unsigned threads,
                         std::atomic<uint64_t>* tested = nullptr);

}  // namespace veltrum
