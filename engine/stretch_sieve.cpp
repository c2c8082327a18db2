// The stretch sieve (see stretch_sieve.h): segments filled from the
// pre-sieved pattern, the dense primes struck chunk by chunk, the sparse ones
// with their carried next multiples, then the flags turned into primes or a
// count.
#include "engine/stretch_sieve.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/table_pages.h"
#include "engine/upper_bound.h"
#include "engine/wheel.h"
#include "engine/wheel_sieve.h"

namespace taravel {

namespace {

constexpr uint32_t Bytes = 1u << 18;          // flag bytes of the widest segment
constexpr uint32_t Numbers = Bytes / 8 * 30;  // numbers of the widest segment
constexpr uint32_t ChunkBytes = 1u << 15;     // what the level-1 cache holds well
// Primes up to DenseLimit strike a chunk at least 16 times.
constexpr uint32_t DenseLimit = ChunkBytes / 16;

static_assert(Numbers == StretchSegmentNumbers && Numbers % 30 == 0);
// Eight steps of a record advance 8 * p bytes, at most 8 * 65543; carried
// positions (below Bytes plus a step) and their slot fit 32 bits.
static_assert((uint64_t{Bytes} + 8 * 65543) << 3 < uint64_t{1} << 32);

// The multiples of 7, 11, 13 and 17 repeat every 7 * 11 * 13 * 17 = 17017
// turns: each segment starts as a copy of that pattern (CoprimeTurns, one
// bit per wheel number, built at start-up) instead of all ones, and those
// four primes (records 0 to 3) strike nothing themselves. Every multiple of
// them above 30 is composite, and a stretch starts at 30 or above.
constexpr uint32_t PresievedRecords = 4;

// The eight 0/1 flag bytes of a turn from its eight bits: byte j = bit j.
constexpr auto TurnBytes = [] {
  struct {
    uint64_t bytes[256];
  } table{};
  for (uint32_t bits = 0; bits < 256; ++bits)
    for (uint32_t j = 0; j < 8; ++j)
      if (bits >> j & 1) table.bytes[bits] |= uint64_t{1} << 8 * j;
  return table;
}();

alignas(64) uint8_t Flags[Bytes];
// Record k's next multiple: byte position in the current segment << 3 |
// wheel slot of its multiplier.
uint32_t NextMultiple[WheelStepsCount];

const uint32_t* const SievingPrimes = SmallPrimes + 3;  // record k: SievingPrimes[k]
const uint32_t* const SievingPrimesEnd = SievingPrimes + WheelStepsCount;

// The first multiple p * w above segStart with w >= p a wheel number (w = p
// when p * p > segStart), as its byte position relative to segStart << 3 |
// the slot of w.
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

// Strikes the multiples of one prime at the byte positions i, i + step[J],
// ... below count, the multiplier of the first in slot J. The steps are taken
// in the fixed order J, J + 1, ... so that each one is a register, not a load
// indexed by the slot. Returns the first position not struck (at or above
// count) << 3 | the slot of its multiplier.
template <uint32_t J>
uint32_t StrikeFrom(uint32_t i, uint32_t count, const uint32_t* step) {
  const uint32_t s0 = step[J], s1 = step[(J + 1) & 7], s2 = step[(J + 2) & 7],
                 s3 = step[(J + 3) & 7], s4 = step[(J + 4) & 7], s5 = step[(J + 5) & 7],
                 s6 = step[(J + 6) & 7], s7 = step[(J + 7) & 7];
  const uint32_t turn = s0 + s1 + s2 + s3 + s4 + s5 + s6 + s7;  // 8 * p
  if (count > turn) {
    for (const uint32_t limit = count - turn; i < limit;) {
      Flags[i] = 0, i += s0;
      Flags[i] = 0, i += s1;
      Flags[i] = 0, i += s2;
      Flags[i] = 0, i += s3;
      Flags[i] = 0, i += s4;
      Flags[i] = 0, i += s5;
      Flags[i] = 0, i += s6;
      Flags[i] = 0, i += s7;
    }
  }
  // Now i + turn >= count: at most eight more.
  if (i >= count) return i << 3 | J;
  Flags[i] = 0, i += s0;
  if (i >= count) return i << 3 | ((J + 1) & 7);
  Flags[i] = 0, i += s1;
  if (i >= count) return i << 3 | ((J + 2) & 7);
  Flags[i] = 0, i += s2;
  if (i >= count) return i << 3 | ((J + 3) & 7);
  Flags[i] = 0, i += s3;
  if (i >= count) return i << 3 | ((J + 4) & 7);
  Flags[i] = 0, i += s4;
  if (i >= count) return i << 3 | ((J + 5) & 7);
  Flags[i] = 0, i += s5;
  if (i >= count) return i << 3 | ((J + 6) & 7);
  Flags[i] = 0, i += s6;
  if (i >= count) return i << 3 | ((J + 7) & 7);
  Flags[i] = 0, i += s7;
  return i << 3 | J;
}

// next: position << 3 | slot, as StrikeFrom returns it.
uint32_t StrikeDense(uint32_t next, uint32_t count, const uint32_t* step) {
  const uint32_t i = next >> 3;
  switch (next & 7) {
    case 0:
      return StrikeFrom<0>(i, count, step);
    case 1:
      return StrikeFrom<1>(i, count, step);
    case 2:
      return StrikeFrom<2>(i, count, step);
    case 3:
      return StrikeFrom<3>(i, count, step);
    case 4:
      return StrikeFrom<4>(i, count, step);
    case 5:
      return StrikeFrom<5>(i, count, step);
    case 6:
      return StrikeFrom<6>(i, count, step);
    default:
      return StrikeFrom<7>(i, count, step);
  }
}

// A prime that strikes a segment only a few times: a plain loop, whose exit
// is its only branch that the processor cannot foresee.
uint32_t StrikeSparse(uint32_t next, uint32_t count, const uint32_t* step) {
  uint32_t i = next >> 3;
  uint32_t j = next & 7;
  while (i < count) {
    Flags[i] = 0;
    i += step[j];
    j = (j + 1) & 7;
  }
  return i << 3 | j;
}

// Strikes the multiples of records 0 .. primes - 1 below count and carries
// each next multiple into the following segment. The first `dense` records
// go through the segment one level-1 chunk at a time.
void StrikeSegment(uint32_t primes, uint32_t dense, uint32_t count) {
  dense = std::min(dense, primes);
  for (uint32_t chunkEnd = ChunkBytes; chunkEnd < count; chunkEnd += ChunkBytes) {
    for (uint32_t k = PresievedRecords; k < dense; ++k)
      NextMultiple[k] = StrikeDense(NextMultiple[k], chunkEnd, WheelSteps[k].step);
  }
  uint32_t k = std::min(PresievedRecords, primes);
  for (; k < dense; ++k)
    NextMultiple[k] = StrikeDense(NextMultiple[k], count, WheelSteps[k].step) - (count << 3);
  for (; k < primes; ++k)
    NextMultiple[k] = StrikeSparse(NextMultiple[k], count, WheelSteps[k].step) - (count << 3);
}

// Sets Flags[0 .. count) (in whole turns) to the pattern from the turn of
// segStart on.
void FillFromPattern(uint32_t segStart, uint32_t count) {
  uint32_t from = segStart / 30 % CoprimeTurnsCount;
  const uint32_t turns = (count + 7) / 8;
  for (uint32_t t = 0; t < turns; from = 0) {  // up to the end of the period, then again
    const uint32_t stop = std::min(turns, t + (CoprimeTurnsCount - from));
    for (const uint8_t* bits = CoprimeTurns + from; t < stop; ++t, ++bits)
      std::memcpy(Flags + 8 * t, &TurnBytes.bytes[*bits], 8);
  }
}

// The eight flags of a turn as the bits of one byte: each 0/1 byte is
// gathered by a multiplication whose partial products never overlap.
uint32_t TurnBits(uint32_t turn) {
  return static_cast<uint32_t>((LoadTurnFlags(Flags, turn) * 0x0102040810204080ull) >> 56);
}

// For each byte of a turn's flags: the residues of its set bits in
// ascending order, padded with zeros to eight, and how many there are.
constexpr auto TurnPrimes = [] {
  struct {
    uint32_t residues[256][8];
    uint32_t count[256];
  } table{};
  for (uint32_t bits = 0; bits < 256; ++bits) {
    uint32_t n = 0;
    for (uint32_t j = 0; j < 8; ++j)
      if (bits >> j & 1) table.residues[bits][n++] = WheelResidues[j];
    table.count[bits] = n;
  }
  return table;
}();

// The numbers of a segment for a stretch ending at `end`: the flag bytes
// hold about four strikes of the largest sieving prime (the square root of
// end), but no fewer than one level-1 chunk. A short stretch near the start,
// like the one that builds SmallPrimes, then stays in the level-1 cache and
// touches only the first pages of Flags.
uint32_t SegmentNumbersFor(uint32_t end) {
  const uint32_t root = Isqrt(end);
  uint32_t bytes = ChunkBytes;
  while (bytes < 4 * root && bytes < Bytes)
    bytes *= 2;
  return bytes / 8 * 30;
}

// Sieves (position.start, end] segment by segment and leaves position at
// end; visit(segStart, groups) reads the flags of each segment, in groups of
// eight turns (64 bytes; the bytes after the segment's last wheel number are
// 0). Each segment carries its primes' next multiples relative to its own end,
// so a later call continues from there.
template <typename Visit>
void SieveStretch(StretchPosition& position, uint32_t end, Visit&& visit) {
  const uint32_t dense = CountNotAbove(SievingPrimes, SievingPrimesEnd, DenseLimit);
  const uint32_t numbers = SegmentNumbersFor(end);
  uint32_t start = position.start;
  uint32_t primes = position.primes;  // records in use
  const uint32_t* nextPrime = SievingPrimes + primes;
  while (start != end) {
    const uint32_t segEnd = end - start > numbers ? start + numbers : end;
    const uint32_t count = WheelCount(segEnd - start);
    const uint32_t groups = (count + 63) / 64;
    FillFromPattern(start, count);
    std::memset(Flags + count, 0, 64 * groups - count);

    // The primes whose square is at most this segment's end join, in order.
    const uint32_t root = Isqrt(segEnd);
    for (; nextPrime != SievingPrimesEnd && *nextPrime <= root; ++nextPrime, ++primes)
      NextMultiple[primes] = FirstMultiple(*nextPrime, WheelSteps[primes], start);

    StrikeSegment(primes, dense, count);
    visit(start, groups);
    start = segEnd;
  }
  position = {start, primes};
}

}  // namespace

uint32_t* CollectStretch(uint32_t* out, uint32_t start, uint32_t end) {
  StretchPosition position{start, 0};
  return CollectStretchPart(out, position, end);
}

// Each turn stores all eight of its table's numbers, without a branch, into
// a staging array, and moves its end by the number of primes among them: the
// rest is overwritten by the next turn. The staged primes go to out in
// blocks, so that out needs no room beyond its primes.
uint32_t* CollectStretchPart(uint32_t* out, StretchPosition& position, uint32_t end) {
  constexpr uint32_t StageBlock = 1024;
  SieveStretch(position, end, [&out](uint32_t base, uint32_t groups) {
    uint32_t stage[StageBlock + 8];
    uint32_t staged = 0;
    for (uint32_t t = 0; t < 8 * groups; ++t, base += 30) {
      const uint32_t bits = TurnBits(t);
      const uint32_t* const residues = TurnPrimes.residues[bits];
      for (uint32_t j = 0; j < 8; ++j)
        stage[staged + j] = base + residues[j];
      staged += TurnPrimes.count[bits];
      if (staged >= StageBlock) {
        std::memcpy(out, stage, staged * sizeof *stage);
        out += staged;
        staged = 0;
      }
    }
    std::memcpy(out, stage, staged * sizeof *stage);
    out += staged;
  });
  return out;
}

uint32_t CountStretch(uint32_t start, uint32_t end) {
  uint64_t total = 0;
  StretchPosition position{start, 0};
  SieveStretch(position, end, [&total](uint32_t, uint32_t groups) {
    for (uint32_t t = 0; t < 8 * groups; ++t)
      total += CandidatesInTurn(LoadTurnFlags(Flags, t));
  });
  return static_cast<uint32_t>(total);
}

void PrefaultStretchSieve() {
  PrefaultPages(Flags, ChunkBytes);
  PrefaultPages(NextMultiple, sizeof NextMultiple);
}

}  // namespace taravel
