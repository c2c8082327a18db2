// The wheel sieve of one segment (see wheel_sieve.h) and the start-up build
// of its step records.
#include "engine/wheel_sieve.h"

#include <bit>
#include <cstring>

#include "engine/engine_tables.h"
#include "engine/upper_bound.h"
#include "engine/wheel.h"

namespace taravel {

WheelStepRecord WheelSteps[WheelStepsCount];
uint32_t SieveReady;
uint8_t SegmentFlags[SegmentBytes];

void BuildWheelSteps(WheelStepRecord*& records, uint32_t limit, const uint32_t*& next,
                     const uint32_t* listEnd) {
  if (SieveReady) return;
  const uint32_t* stop = UpperBound(next, listEnd, limit);
  for (; next != stop; ++next) {
    const uint32_t p = *next;
    const uint32_t q = p / 30;
    const uint32_t s = WheelSlot[p % 30];
    for (uint32_t j = 0; j < 8; ++j)
      records->step[j] = WheelStepBase[s][j] + 8 * q * WheelGaps[j];
    records->startSlot = s;
    ++records;
  }
}

namespace {

// Strikes the multiples p * w (w a wheel number >= p) of one sieving prime.
void StrikeMultiples(uint32_t p, const WheelStepRecord& record, uint32_t start, uint32_t rootStart,
                     uint32_t count) {
  uint32_t e;
  uint32_t j;
  if (p > rootStart) {  // p * p > start: begin at p * p
    e = p;
    j = record.startSlot;
  } else {  // the least wheel multiplier m with p * m > start
    const uint32_t m = (start - 1) / p + 1;
    j = WheelSlot[m % 30];
    e = 30 * (m / 30) + WheelResidues[j];
  }
  // Below 2^32 even where e * p itself is not, so wrapping arithmetic is exact.
  const uint32_t offset = e * p - start;
  uint32_t i = WheelPosition(offset);
  const uint32_t* step = record.step;
  // A full turn of the eight steps covers 8 * p bytes.
  if (count > 8 * p) {
    const uint32_t limit = count - 8 * p;
    while (i < limit) {
      for (uint32_t n = 0; n < 8; ++n) {  // unrolled by the compiler
        SegmentFlags[i] = 0;
        i += step[j];
        j = (j + 1) & 7;
      }
    }
  }
  while (i < count) {
    SegmentFlags[i] = 0;
    i += step[j];
    j = (j + 1) & 7;
  }
}

uint32_t CountCandidates(uint32_t turns) {
  uint64_t total = 0;
  for (uint32_t t = 0; t < turns; ++t)
    total += CandidatesInTurn(LoadTurnFlags(SegmentFlags, t));
  return static_cast<uint32_t>(total);
}

uint32_t* StoreCandidates(uint32_t* out, uint32_t start, uint32_t turns) {
  uint32_t base = start;
  for (uint32_t t = 0; t < turns; ++t, base += 30) {
    for (uint64_t word = LoadTurnFlags(SegmentFlags, t); word != 0; word &= word - 1)
      *out++ = base + WheelResidues[std::countr_zero(word) / 8];
  }
  return out;
}

}  // namespace

uint32_t SieveSegment(uint32_t** out, uint32_t start, uint32_t end, uint32_t rootStart,
                      uint32_t rootEnd) {
  // Fill: every wheel number of (start, end] is a candidate; the bytes up to
  // the end of the last turn are cleared so that whole turns can be scanned.
  const uint32_t count = WheelCount(end - start);
  const uint32_t turns = (count + 7) / 8;
  std::memset(SegmentFlags, 1, count);
  std::memset(SegmentFlags + count, 0, 8 * turns - count);

  // Trim the wheel numbers up to lo: start is then lo rounded down to 30.
  const uint32_t lo = QueryState.lo;
  if (lo > start) std::memset(SegmentFlags, 0, WheelCount(lo % 30));

  // Sieving primes: from 7 up to rootEnd. During start-up only the primes
  // collected before this call are available (and have records).
  const uint32_t* first = SmallPrimes + 3;
  const uint32_t* last = SieveReady ? SmallPrimes + 3 + WheelStepsCount : *out;
  const uint32_t* stop = UpperBound(first, last, rootEnd);
  for (const uint32_t* p = first; p != stop; ++p)
    StrikeMultiples(*p, WheelSteps[p - first], start, rootStart, count);

  if (out == nullptr) return CountCandidates(turns);
  uint32_t* const begin = *out;
  *out = StoreCandidates(begin, start, turns);
  return static_cast<uint32_t>(*out - begin);
}

}  // namespace taravel
