#include "engine/engine_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/isqrt.h"
#include "engine/stretch_sieve.h"
#include "engine/table_pages.h"
#include "engine/upper_bound.h"
#include "engine/wheel.h"
#include "engine/wheel_sieve.h"

namespace taravel {

uint32_t SmallPrimes[SmallPrimesCount];
uint32_t TopPrimes[TopPrimesCount];
uint32_t Primorials[7];
uint32_t PrimorialTotients[7];
// On a huge-page boundary where the system offers huge pages for it.
#if defined(__linux__)
alignas(HugePageBytes)
#endif
    uint32_t PhiTable[PhiTableSize];
uint8_t CoprimeTurns[CoprimeTurnsCount];
char DigitQuads[10000][4];
uint32_t TablesComplete;
QueryStateRecord QueryState;

namespace {

// The 52 primes between 30 and 300; with 2, 3, 5 and the wheel residues they
// seed SmallPrimes with the 62 primes up to 300.
constexpr uint32_t SeedPrimesAbove30[52] = {
    31,  37,  41,  43,  47,  53,  59,  61,  67,  71,  73,  79,  83,  89,  97,  101, 103, 107,
    109, 113, 127, 131, 137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193, 197, 199,
    211, 223, 227, 229, 233, 239, 241, 251, 257, 263, 269, 271, 277, 281, 283, 293};

constexpr uint32_t SeedLimit = 300;
constexpr uint32_t SeedCount = 62;

// SmallPrimes: the seed, the segment (300, 90000] by the wheel sieve, whose
// primes are all that sieve 2643900 and more, then the rest by the stretch
// sieve, which carries each prime's next multiple across its segments.
void BuildSmallPrimes() {
  QueryState.lo = 0;  // the sieve reports only primes above lo
  SmallPrimes[0] = 2;
  SmallPrimes[1] = 3;
  SmallPrimes[2] = 5;
  std::copy(WheelResidues + 1, WheelResidues + 8, SmallPrimes + 3);
  std::copy(std::begin(SeedPrimesAbove30), std::end(SeedPrimesAbove30), SmallPrimes + 10);
  uint32_t* cursor = SmallPrimes + SeedCount;

  WheelStepRecord* records = WheelSteps;
  const uint32_t* next = SmallPrimes + 3;
  BuildWheelSteps(records, Isqrt(SeedLimit), next, cursor);
  BuildWheelSteps(records, SeedLimit, next, cursor);
  SieveSegment(&cursor, SeedLimit, SegmentNumbers, Isqrt(SeedLimit), SeedLimit);
  // 90000 > 65550: every record can be built now.
  BuildWheelSteps(records, WheelStepsLimit, next, cursor);
  SieveReady = 1;
  CollectStretch(cursor, SegmentNumbers, SmallPrimesLimit);
}

// Sieves the 91928 numbers above TopPrimesBound into TopPrimes; false when
// the working array cannot be had or the count is not 4096. The stretch
// sieve covers (4294875360, 2^32 - 1] from the multiple of 30 below the
// bound; the primes up to the bound are then dropped. The working array has
// room for every wheel number of the stretch, so that even a wrong count
// cannot overrun it.
bool BuildTopPrimes() {
  QueryState.lo = TopPrimesBound;
  QueryState.hi = 4294967295u;
  QueryState.piLo = PiTopPrimesBound;
  QueryState.piHi = PiMax32;
  constexpr uint32_t FirstTurn = 4294875360u;  // TopPrimesBound rounded down to 30
  const uint32_t capacity = WheelCount(4294967295u - FirstTurn);
  auto* work = static_cast<uint32_t*>(std::malloc(capacity * sizeof(uint32_t)));
  if (work == nullptr) return false;
  const uint32_t* const end = CollectStretch(work, FirstTurn, 4294967295u);
  const uint32_t* const first = UpperBound(work, end, TopPrimesBound);
  const bool complete = end - first == TopPrimesCount;
  if (complete) std::copy(first, end, TopPrimes);
  std::free(work);
  return complete;
}

void BuildPrimorials() {
  uint32_t product = 1;
  uint32_t totient = 1;
  for (int i = 0; i < 7; ++i) {
    product *= SmallPrimes[i];
    totient *= SmallPrimes[i] - 1;
    Primorials[i] = product;
    PrimorialTotients[i] = totient;
  }
}

// Each of 7, 11, 13 and 17 divides the wheel numbers of a turn in a pattern
// that repeats every q turns (30 is prime to q): the byte of turn t is the
// AND of the four patterns at t mod q.
void BuildCoprimeTurns() {
  constexpr uint32_t Divisors[4] = {7, 11, 13, 17};
  uint8_t masks[4][17];
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t q = Divisors[k];
    for (uint32_t t = 0; t < q; ++t) {
      uint32_t mask = 0;
      for (uint32_t j = 0; j < 8; ++j)
        if ((30 * t + WheelResidues[j]) % q != 0) mask |= 1u << j;
      masks[k][t] = static_cast<uint8_t>(mask);
    }
  }
  uint32_t t7 = 0, t11 = 0, t13 = 0, t17 = 0;
  for (uint32_t t = 0; t < CoprimeTurnsCount; ++t) {
    CoprimeTurns[t] = masks[0][t7] & masks[1][t11] & masks[2][t13] & masks[3][t17];
    t7 = t7 == 6 ? 0 : t7 + 1;
    t11 = t11 == 10 ? 0 : t11 + 1;
    t13 = t13 == 12 ? 0 : t13 + 1;
    t17 = t17 == 16 ? 0 : t17 + 1;
  }
}

// phi(x, 7) is the number of wheel numbers up to x whose bit is set: a
// running count over the turns, written out for the 30 numbers of each turn.
// x = 30t + r holds the first wc(r) wheel numbers of turn t: wc(r) is 0 for
// r = 0, 1 for r = 1..6, 2 for 7..10, 3 for 11..12, 4 for 13..16, 5 for
// 17..18, 6 for 19..22, 7 for 23..28 and 8 for 29.
void BuildPhiTable() {
  uint32_t before = 0;  // phi(30t, 7)
  uint32_t* out = PhiTable;
  for (uint32_t t = 0; t < CoprimeTurnsCount; ++t, out += 30) {
    const uint32_t bits = CoprimeTurns[t];
    const uint32_t c1 = before + (bits & 1);
    const uint32_t c2 = c1 + (bits >> 1 & 1);
    const uint32_t c3 = c2 + (bits >> 2 & 1);
    const uint32_t c4 = c3 + (bits >> 3 & 1);
    const uint32_t c5 = c4 + (bits >> 4 & 1);
    const uint32_t c6 = c5 + (bits >> 5 & 1);
    const uint32_t c7 = c6 + (bits >> 6 & 1);
    const uint32_t c8 = c7 + (bits >> 7);
    out[0] = before;
    for (uint32_t r = 1; r <= 6; ++r)
      out[r] = c1;
    for (uint32_t r = 7; r <= 10; ++r)
      out[r] = c2;
    out[11] = out[12] = c3;
    for (uint32_t r = 13; r <= 16; ++r)
      out[r] = c4;
    out[17] = out[18] = c5;
    for (uint32_t r = 19; r <= 22; ++r)
      out[r] = c6;
    for (uint32_t r = 23; r <= 28; ++r)
      out[r] = c7;
    out[29] = c8;
    before = c8;
  }
}

void BuildDigitQuads() {
  // Entry k at byte 4k of the table: the digits count up.
  char* out = reinterpret_cast<char*>(DigitQuads);
  for (char d0 = '0'; d0 <= '9'; ++d0)
    for (char d1 = '0'; d1 <= '9'; ++d1)
      for (char d2 = '0'; d2 <= '9'; ++d2)
        for (char d3 = '0'; d3 <= '9'; ++d3, out += 4) {
          out[0] = d0;
          out[1] = d1;
          out[2] = d2;
          out[3] = d3;
        }
}

// Every table is written in full, so its pages are made present at once.
// PhiTable's huge page instead comes at its first write, in BuildPhiTable:
// the page the system clears is then still in the cache when it is filled.
void PrepareTablePages() {
  if (!AdviseHugePage(PhiTable)) PrefaultPages(PhiTable, sizeof PhiTable);
  PrefaultPages(SmallPrimes, sizeof SmallPrimes);
  PrefaultPages(TopPrimes, sizeof TopPrimes);
  PrefaultPages(CoprimeTurns, sizeof CoprimeTurns);
  PrefaultPages(DigitQuads, sizeof DigitQuads);
  PrefaultPages(WheelSteps, sizeof WheelSteps);
  PrefaultPages(SegmentFlags, sizeof SegmentFlags);
  PrefaultStretchSieve();
}

}  // namespace

void InitPrimeTables() {
  PrepareTablePages();
  BuildCoprimeTurns();  // the stretch sieve starts from it
  BuildSmallPrimes();
  if (!BuildTopPrimes()) return;  // TablesComplete stays 0
  BuildPrimorials();
  BuildPhiTable();
  BuildDigitQuads();
  TablesComplete = 1;
}

}  // namespace taravel
