#include "engine/stretch_sieve.h"

#include <bit>
#include <cstring>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/wheel.h"
#include "engine/wheel_sieve.h"

namespace taravel {

namespace {

constexpr uint32_t ByteShift = 15;
constexpr uint32_t Bytes = 1u << ByteShift;   // flag bytes per segment
constexpr uint32_t Numbers = Bytes / 8 * 30;  // numbers per segment
constexpr uint32_t BucketPrimeLimit = Bytes;  // primes from here on wait in buckets
constexpr uint32_t BucketCount = 8;           // a power of two

// The largest step of any record (65543 = 30 * 2184 + 23; no row of
// WheelStepBase exceeds 47, no gap 6), and so the farthest that a next
// multiple can lie beyond the segment it was found from. The first multiple
// of a prime lies less than 6 * p numbers, also less than a step, ahead.
constexpr uint32_t LargestStep = 47 + 8 * 2184 * 6;
static_assert((Bytes + LargestStep) >> ByteShift < BucketCount,
              "a next multiple must never wrap around the bucket ring");
static_assert(Numbers == StretchSegmentNumbers && Numbers % 30 == 0);

// A bucket entry: the record index above bit 18, the byte position in the
// bucket's segment in bits 3..17, the wheel slot of the multiplier in 0..2.
constexpr uint32_t RecordShift = 18;
static_assert((Bytes - 1) << 3 < 1u << RecordShift);
static_assert(uint64_t{WheelStepsCount} << RecordShift <= UINT32_MAX);

alignas(64) uint8_t Flags[Bytes];
// Next multiple of prime k below BucketPrimeLimit: byte position in the
// current segment << 3 | slot.
uint32_t NextMultiple[WheelStepsCount];
uint32_t Buckets[BucketCount][WheelStepsCount];  // every prime is in at most one
uint32_t BucketFill[BucketCount];

const uint32_t* const SievingPrimes = SmallPrimes + 3;  // record k: SievingPrimes[k]
const uint32_t* const SievingPrimesEnd = SievingPrimes + WheelStepsCount;

// Byte position relative to segStart and slot of the first multiple p * w
// above segStart with w >= p a wheel number (w = p when p * p > segStart),
// as position << 3 | slot.
uint32_t FirstMultiple(uint32_t p, const WheelStepRecord& record, uint32_t segStart) {
  uint32_t e;
  uint32_t j;
  if (p * p > segStart) {  // p <= 65535: p * p fits 32 bits
    e = p;
    j = record.startSlot;
  } else {
    const uint32_t m = (segStart - 1) / p + 1;
    j = WheelSlot[m % 30];
    e = 30 * (m / 30) + WheelResidues[j];
  }
  // The true distance is below 2^32 even where e * p is not: wrapping is exact.
  return WheelPosition(e * p - segStart) << 3 | j;
}

// Files a prime by its next multiple (position << 3 | slot relative to the
// segment `segment`) in the bucket of the segment that holds it.
void FileInBucket(uint32_t segment, uint32_t record, uint32_t next) {
  const uint32_t position = next >> 3;
  const uint32_t b = (segment + (position >> ByteShift)) & (BucketCount - 1);
  Buckets[b][BucketFill[b]++] = record << RecordShift | (position & (Bytes - 1)) << 3 | (next & 7);
}

// The primes below BucketPrimeLimit, records 0 .. primes - 1: strike the
// multiples below count and carry the next one into the following segment.
void StrikeSmallPrimes(uint32_t primes, uint32_t count) {
  for (uint32_t k = 0; k < primes; ++k) {
    uint32_t i = NextMultiple[k] >> 3;
    uint32_t j = NextMultiple[k] & 7;
    const uint32_t* const step = WheelSteps[k].step;
    const uint32_t turn = 8 * SievingPrimes[k];  // eight steps: one turn of p
    if (count > turn) {
      const uint32_t limit = count - turn;
      while (i < limit) {
        for (uint32_t n = 0; n < 8; ++n) {
          Flags[i] = 0;
          i += step[j];
          j = (j + 1) & 7;
        }
      }
    }
    while (i < count) {
      Flags[i] = 0;
      i += step[j];
      j = (j + 1) & 7;
    }
    NextMultiple[k] = (i - count) << 3 | j;
  }
}

// The primes waiting for this segment: strike their multiples and, unless
// this is the last segment, file each in the bucket of its next multiple.
void StrikeBucket(uint32_t segment, uint32_t count, bool last) {
  const uint32_t b = segment & (BucketCount - 1);
  const uint32_t n = BucketFill[b];
  // Before the last segment every next multiple lies in a later segment, so
  // this bucket is refilled only when the ring comes round to it again.
  BucketFill[b] = 0;
  for (uint32_t e = 0; e < n; ++e) {
    const uint32_t entry = Buckets[b][e];
    const uint32_t record = entry >> RecordShift;
    uint32_t i = (entry >> 3) & (Bytes - 1);
    uint32_t j = entry & 7;
    const uint32_t* const step = WheelSteps[record].step;
    while (i < count) {
      Flags[i] = 0;
      i += step[j];
      j = (j + 1) & 7;
    }
    if (!last) FileInBucket(segment, record, i << 3 | j);
  }
}

// Eight flags (one turn of 30 numbers) as one word; flags are 0 or 1.
uint64_t LoadTurn(uint32_t turn) {
  uint64_t word;
  std::memcpy(&word, Flags + 8 * turn, sizeof word);
  return word;
}

static_assert(std::endian::native == std::endian::little,
              "the flag scan reads eight flag bytes as one little-endian word");

// Sieves (start, end] segment by segment; Visit(segStart, turns) reads the
// flags of each segment.
template <typename Visit>
void SieveStretch(uint32_t start, uint32_t end, Visit&& visit) {
  const uint32_t* nextPrime = SievingPrimes;
  uint32_t smallPrimes = 0;
  for (uint32_t& fill : BucketFill)
    fill = 0;
  for (uint32_t segment = 0; start != end; ++segment) {
    const bool last = end - start <= Numbers;
    const uint32_t segEnd = last ? end : start + Numbers;
    const uint32_t count = WheelCount(segEnd - start);
    const uint32_t turns = (count + 7) / 8;
    std::memset(Flags, 1, count);
    std::memset(Flags + count, 0, 8 * turns - count);

    // The primes whose square falls at or below this segment's end join.
    const uint32_t root = Isqrt(segEnd);
    for (; nextPrime != SievingPrimesEnd && *nextPrime <= root; ++nextPrime) {
      const auto k = static_cast<uint32_t>(nextPrime - SievingPrimes);
      const uint32_t next = FirstMultiple(*nextPrime, WheelSteps[k], start);
      if (*nextPrime < BucketPrimeLimit)
        NextMultiple[smallPrimes++] = next;  // k == smallPrimes: they join in order
      else
        FileInBucket(segment, k, next);
    }

    StrikeSmallPrimes(smallPrimes, count);
    StrikeBucket(segment, count, last);
    visit(start, turns);
    start = segEnd;
  }
}

}  // namespace

uint32_t* CollectStretch(uint32_t* out, uint32_t start, uint32_t end) {
  SieveStretch(start, end, [&out](uint32_t base, uint32_t turns) {
    for (uint32_t t = 0; t < turns; ++t, base += 30) {
      for (uint64_t word = LoadTurn(t); word != 0; word &= word - 1)
        *out++ = base + WheelResidues[std::countr_zero(word) / 8];
    }
  });
  return out;
}

uint32_t CountStretch(uint32_t start, uint32_t end) {
  uint64_t total = 0;
  SieveStretch(start, end, [&total](uint32_t, uint32_t turns) {
    for (uint32_t t = 0; t < turns; ++t)
      total += (LoadTurn(t) * 0x0101010101010101ull) >> 56;
  });
  return static_cast<uint32_t>(total);
}

}  // namespace taravel
