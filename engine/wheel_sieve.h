// Segmented sieve of Eratosthenes over the wheel of 30.
//
// Each wheel number of a segment (start, end] has one byte in SegmentFlags;
// start is a multiple of 30 (at least 30) and end - start <= 90000, so a
// segment never needs more than 24000 bytes. Every sieving prime p from 7 to
// 65543 has a WheelStepRecord of eight byte distances between consecutive
// multiples p * w (w a wheel number), so striking needs no division.
//
// Source: the sieve of Eratosthenes, segmented (Bays and Hudson, 1977) and
// restricted to the numbers prime to 2, 3 and 5 (wheel factorization).
// Cost of a segment of L = end - start numbers: O(L log log end) flag stores
// (L / 30 * 8 bytes filled, then about (8 L / 30) / p strikes per sieving
// prime p) plus O(pi(sqrt(end))) for the sieving primes themselves, each of
// which finds its first multiple with three divisions. Memory: the 24000
// flag bytes and the 6542 step records (235 KB), both process-wide.
#pragma once
#include <cstdint>

namespace taravel {

inline constexpr uint32_t SegmentNumbers = 90000;   // numbers per widest segment
inline constexpr uint32_t SegmentBytes = 24000;     // wheel numbers per widest segment
inline constexpr uint32_t WheelStepsCount = 6542;   // one record per prime 7 .. 65543
inline constexpr uint32_t WheelStepsLimit = 65550;  // start-up builds records up to here

struct WheelStepRecord {
  uint32_t step[8];    // bytes from p * w to p * (w + WheelGaps[j]), w in slot j
  uint32_t startSlot;  // slot of p itself: the multiplier of p * p
};

extern WheelStepRecord WheelSteps[WheelStepsCount];  // record k: SmallPrimes[3 + k]
extern uint32_t SieveReady;                          // 1 once all records exist
extern uint8_t SegmentFlags[SegmentBytes];           // 1 = candidate, 0 = struck

// Appends a record for every prime p <= limit from next onward (next and
// records advance). listEnd ends the primes listed so far. Does nothing once
// SieveReady is set.
void BuildWheelSteps(WheelStepRecord*& records, uint32_t limit, const uint32_t*& next,
                     const uint32_t* listEnd);

// Sieves (start, end] with rootStart = Isqrt(start), rootEnd = Isqrt(end).
// Only primes above QueryState.lo are reported; a start below lo must be lo
// rounded down to a multiple of 30.
//   out == nullptr: counts them.
//   otherwise: *out is the first free element of the caller's array (the
//   output cursor); the primes are stored there in increasing order and *out
//   is advanced past them.
// Returns the number of primes counted or stored.
// Not reentrant: all calls share SegmentFlags.
uint32_t SieveSegment(uint32_t** out, uint32_t start, uint32_t end, uint32_t rootStart,
                      uint32_t rootEnd);

}  // namespace taravel
