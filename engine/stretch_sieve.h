// Sieve of Eratosthenes over a long stretch of consecutive segments.
//
// SieveSegment finds every sieving prime's first multiple anew in each
// segment, with three divisions per prime. Here that search is made once, in
// the first segment that needs the prime; afterwards each prime's next
// multiple is carried from one segment to the next as a byte position
// (relative to the current segment) and the wheel slot of its multiplier.
//
// Same wheel of 30 and the same WheelSteps records as SieveSegment. A segment
// has enough flag bytes that even the largest sieving prime of the stretch
// strikes it about four times, so the per-prime cost of a segment stays
// small: 32768 bytes (122880 numbers) for a stretch ending below 2^26, twice
// that for each further factor of 4, up to 262144 bytes (983040 numbers)
// above 2^30. The primes up to 2048, which strike densely, go through the
// segment one 32 KiB chunk at a time so that their stores stay in the
// level-1 cache; each of their strike loops takes its eight steps in
// registers. A segment starts as a copy of the pattern of the multiples of 7,
// 11, 13 and 17 (CoprimeTurns, 17017 turns of eight bits, expanded to flag
// bytes), so those four strike nothing. (Primes that skip whole segments, and
// buckets for them, do not occur at these segment sizes.)
//
// Bounds: start a multiple of 30, 30 <= start <= end <= 2^32 - 1; every prime
// of (start, end] is reported (QueryState.lo is not read). Positions are kept
// relative to the current segment and stay below 2^20, so nothing overflows
// near 2^32. Needs the complete WheelSteps (SieveReady) and CoprimeTurns.
// No allocation: the state of the 6542 records lives in process-wide arrays,
// so the functions are not reentrant (like SieveSegment).
//
// Source: the segmented sieve of Eratosthenes (Bays and Hudson, 1977) with
// the sieving primes' next multiples carried between segments and a
// pre-sieved pattern for the smallest primes, as primesieve does. Cost of a
// stretch of N numbers: O(N log log end) flag stores plus
// O(pi(sqrt(end))) to find each sieving prime's first multiple once; each
// segment adds O(1) per sieving prime, and a segment has at least four flag
// bytes per sieving prime, so that this stays O(N) in all. Memory: the 256 KiB flag array
// and 26 KB of carried positions (process-wide), and 4 bytes per collected
// prime in the caller's array.
#pragma once
#include <cstdint>

namespace taravel {

inline constexpr uint32_t StretchSegmentNumbers = 983040;  // numbers of the widest segment

// Stores the primes of (start, end] at out in increasing order; returns the
// position after the last one stored.
uint32_t* CollectStretch(uint32_t* out, uint32_t start, uint32_t end);

// Where a stretch sieved in parts stands: the numbers up to start are done,
// and the first `primes` sieving primes carry their next multiples (in
// process-wide arrays, so only one stretch can be under way at a time).
struct StretchPosition {
  uint32_t start;
  uint32_t primes;
};

// Stores the primes of (position.start, end] at out and moves position to
// end, so that the next call continues the same stretch without finding any
// prime's first multiple again. end is a multiple of 30 unless it is the end
// of the stretch. Returns the position after the last prime stored.
uint32_t* CollectStretchPart(uint32_t* out, StretchPosition& position, uint32_t end);

// The number of primes of (start, end].
uint32_t CountStretch(uint32_t start, uint32_t end);

// Makes present the pages of the working arrays that the start-up build of
// SmallPrimes and TopPrimes writes (see table_pages.h).
void PrefaultStretchSieve();

}  // namespace taravel
