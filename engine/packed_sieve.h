// A reentrant segmented sieve of Eratosthenes over the packed wheel of 30
// (packed_wheel.h): one bit per number prime to 30, one byte per 30 numbers.
//
// Each PackedSieve owns its segment and the state of its sieving primes, and
// only reads the engine's constant tables (SmallPrimes), so any number of
// them may run at once, one per thread. It hands out the bytes of [min, max]
// one segment at a time, every bit set exactly for the primes >= 7 of the
// range (bits of numbers outside the range are clear).
//
// Work per segment of L bytes: the AND of the pre-sieved patterns of the
// primes 7 to 167 (presieve_patterns.h); then each sieving prime p from 173
// to sqrt(max) strikes its multiples p * m (m prime to 30, m >= p). Its
// next multiple is carried from segment to segment as a byte position and
// the wheel index of its multiplier, so it is found by division only once.
// A prime strikes its multiples in turns of eight, one for each residue of
// the multiplier, in which the eight byte offsets and bit masks depend only
// on p mod 30 (a switch over the eight classes, each with constant masks).
//
// Source: the segmented sieve of Eratosthenes (Bays and Hudson, 1977) on a
// bit-packed wheel of 30 with pre-sieving, as primesieve (Walisch) does.
// Cost of a range of N numbers: O(N log log N) bit clears, at most
// pi(sqrt(max)) = 6542 sieving primes visited per segment, and one division
// per sieving prime to place it. Memory: L bytes of segment (default
// 64 KiB: the level-1 cache and a little more, the fastest here) and 12 bytes per sieving prime (at
// most 79 KB), per sieve; the shared patterns (230 KB) once per process. In whole turns, a prime
// strikes only the bits the caller reads.
#pragma once
#include <cstdint>
#include <vector>

namespace taravel {

inline constexpr uint32_t PackedSegmentBytes = 65536;

// The bits of each byte that a caller reads: the others may be left set for
// some composites, which saves their strikes. Twins use the bits of 11, 13,
// 17, 19, 29 and 31; triplets, quintuplets and sextuplets those of 7 to 23;
// quadruplets those of 11 to 19.
inline constexpr uint8_t PackedReadAll = 0xff;
inline constexpr uint8_t PackedReadTwins = 0xde;
inline constexpr uint8_t PackedReadLow6 = 0x3f;
inline constexpr uint8_t PackedReadQuadruplets = 0x1e;

class PackedSieve {
 public:
  // The range [min, max]; segmentBytes, the bytes per segment (at least 1);
  // readBits, the bits that are exact (one of the PackedRead values).
  // sievingLimit: only the primes up to it strike (at least the pre-sieved
  // 167), so that a bit is exact only for numbers up to sievingLimit^2, and
  // elsewhere set for the primes and for composites without a prime factor
  // up to the limit; the default sieves everything.
  // presieve: false strikes the primes 7 to 167 too instead of reading the
  // shared patterns, which then need not be built (for a short stretch in a
  // process that sieves nothing else).
  PackedSieve(uint32_t min, uint32_t max, uint32_t segmentBytes = PackedSegmentBytes,
              uint8_t readBits = PackedReadAll, uint32_t sievingLimit = 65535,
              bool presieve = true);

  // The next segment, false once the range is done. Its bytes are Bytes()[0
  // .. ByteCount()), the first of them byte FirstByte() of the layout.
  bool Next();
  const uint8_t* Bytes() const { return segment_.data(); }
  uint32_t ByteCount() const { return count_; }
  uint32_t FirstByte() const { return first_; }

  struct SievingPrime {
    uint32_t quotient;  // p / 30
    uint32_t position;  // byte of the next multiple, from the segment's start
    uint32_t wheel;     // 8 * class of p mod 30 + index of the multiplier's residue
  };

 private:
  void AddSievingPrimes(uint32_t upTo);
  void Strike(uint8_t* bytes, uint32_t count);
  void KeepRange(uint8_t* bytes, uint32_t count) const;

  const uint8_t readBits_;
  const uint32_t min_, max_;
  const uint32_t sievingLimit_;
  const bool presieve_;
  const uint32_t segmentBytes_;
  const uint32_t lastByte_;  // the byte of max
  bool empty_;               // the range holds no number >= 7
  uint32_t next_;            // the first byte of the next segment
  uint32_t first_ = 0;
  uint32_t count_ = 0;
  uint32_t primesAdded_ = 0;  // SmallPrimes entries considered so far
  std::vector<uint8_t> segment_;
  std::vector<SievingPrime> primes_;
};

}  // namespace taravel
