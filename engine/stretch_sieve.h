// Sieve of Eratosthenes over a long stretch of consecutive segments.
//
// SieveSegment finds every sieving prime's first multiple anew in each
// segment, with three divisions per prime. Here the search is made once, in
// the first segment that needs the prime; afterwards each prime's next
// multiple is carried from one segment to the next as a byte position
// (relative to the current segment) and a wheel slot.
//
// Same wheel of 30 and the same WheelSteps records as SieveSegment; a segment
// has 32768 flag bytes (122880 numbers, one level-1 cache). Primes below
// 32768 strike every segment and are visited in every segment, in increasing
// order. Larger primes hit a segment less than once on average: each waits in
// the bucket of the segment that holds its next multiple (a ring of 8 buckets;
// that multiple is at most 4 segments ahead) and costs nothing in the
// segments that it skips.
//
// Bounds: start a multiple of 30, 30 <= start <= end <= 2^32 - 1; every prime
// of (start, end] is reported (QueryState.lo is not read). Positions are kept
// relative to the current segment and stay below 2^18, so nothing overflows
// near 2^32. Needs the complete WheelSteps (SieveReady). No allocation: the
// state of all 6542 primes lives in process-wide arrays, so the functions are
// not reentrant (like SieveSegment).
#pragma once
#include <cstdint>

namespace taravel {

inline constexpr uint32_t StretchSegmentNumbers = 122880;  // numbers per segment

// Stores the primes of (start, end] at out in increasing order; returns the
// position after the last one stored.
uint32_t* CollectStretch(uint32_t* out, uint32_t start, uint32_t end);

// The number of primes of (start, end].
uint32_t CountStretch(uint32_t start, uint32_t end);

}  // namespace taravel
