// Prime k-tuplets, K = 2 to 6, in a range of the 32-bit numbers: the
// admissible patterns that primesieve counts,
//   K = 2  (p, p+2)
//   K = 3  (p, p+2, p+6), (p, p+4, p+6)
//   K = 4  (p, p+2, p+6, p+8)
//   K = 5  (p, p+2, p+6, p+8, p+12), (p, p+4, p+6, p+10, p+12)
//   K = 6  (p, p+4, p+6, p+10, p+12, p+16)
// A tuplet belongs to [min, max] when all its members do.
//
// Every tuplet whose smallest member is at least 7 lies within one byte of
// the packed sieve (packed_wheel.h), as a fixed bit pattern: a byte's
// tuplets are a table look-up. The few with a member below 7 ((3, 5),
// (5, 7), (5, 7, 11), (5, 7, 11, 13), (5, 7, 11, 13, 17)) are listed here.
// Twins and triplets: the packed sieve over the range, then one look-up per
// byte (30 numbers). Quadruplets, quintuplets and sextuplets are rare enough
// that the sieve stops early (at 8192, 4096 and 167, where only the
// pre-sieved patterns act) and the members of the few bytes that still show
// the pattern are tested by Miller-Rabin with the bases 2, 7 and 61 (exact
// below 2^32): about 119,000 candidate bytes for sextuplets over [0, 2^32)
// instead of striking with 6,500 primes. Reentrant: each call or TupletSieve
// has its own sieve.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/packed_sieve.h"

namespace taravel {

inline constexpr uint32_t SmallestTupletSize = 2;
inline constexpr uint32_t LargestTupletSize = 6;

// The distances of the members from the first, for pattern `pattern` (0 or
// 1) of size k; the first distance is 0.
const uint32_t* TupletOffsets(uint32_t k, uint32_t pattern);

// One tuplet: its first member and which of the size's patterns it has.
struct Tuplet {
  uint32_t first;
  uint32_t pattern;
};

// The number of k-tuplets of [min, max] (2 <= k <= 6, min <= max).
uint64_t CountTuplets(uint32_t k, uint32_t min, uint32_t max,
                      uint32_t segmentBytes = PackedSegmentBytes);

// The k-tuplets of [min, max] in increasing order, one segment of the sieve
// at a time.
class TupletSieve {
 public:
  TupletSieve(uint32_t k, uint32_t min, uint32_t max, uint32_t segmentBytes = PackedSegmentBytes);
  // The next tuplets (at most three per 30 numbers); false once done.
  bool Next(std::vector<Tuplet>& out);

 private:
  const uint32_t k_, min_, max_;
  bool smallDone_ = false;
  PackedSieve sieve_;
};

}  // namespace taravel
