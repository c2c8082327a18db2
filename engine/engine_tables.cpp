// The start-up build of the engine's tables (see engine_tables.h), in the order
// in which each needs the ones before it: CoprimeTurns, then SmallPrimes (a
// seed, one wheel sieve segment, then the stretch sieve), TopPrimes (the
// stretch sieve below 2^32), Primorials, PhiTable from CoprimeTurns,
// DigitQuads. About 3.1 MB, written once: the sieving takes O(N log log N) for
// the N = 2643900 numbers of SmallPrimes' stretch, everything else time linear
// in the tables' size.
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
// AND of the four patterns at t mod q. The table grows one divisor at a
// time: the pattern of the divisors so far, one period P long, is copied q
// times, and copy i is ANDed with q's pattern from (i P) mod q on, read from
// q's bytes written out over P + q turns (so without a remainder per byte).
void BuildCoprimeTurns() {
  constexpr uint32_t Divisors[4] = {7, 11, 13, 17};
  uint8_t repeated[7 * 11 * 13 + 17];
  CoprimeTurns[0] = 0xff;
  uint32_t period = 1;
  for (const uint32_t q : Divisors) {
    for (uint32_t m = 0; m < q; ++m) {
      uint32_t mask = 0;
      for (uint32_t j = 0; j < 8; ++j)
        if ((30 * m + WheelResidues[j]) % q != 0) mask |= 1u << j;
      repeated[m] = static_cast<uint8_t>(mask);
    }
    for (uint32_t t = q; t < period + q; ++t)
      repeated[t] = repeated[t - q];
    for (uint32_t i = q; i-- > 0;) {  // copy 0 is the source: it goes last
      const uint8_t* const pattern = repeated + i * period % q;
      uint8_t* const copy = CoprimeTurns + i * period;
      for (uint32_t s = 0; s < period; ++s)
        copy[s] = CoprimeTurns[s] & pattern[s];
    }
    period *= q;
  }
}

// phi(x, 7) is the number of wheel numbers up to x whose bit is set: a
// running count over the turns. x = 30t + r holds the first wc(r) wheel
// numbers of turn t (wc(r) = 0 for r = 0, 1 for r = 1..6, 2 for 7..10, ...,
// 8 for r = 29), so PhiTable[30t + r] is phi(30t, 7) plus the set bits among
// the first wc(r) of turn t. Those 30 counts depend only on the turn's byte:
// TurnCounts holds them for every byte, and a turn is its row plus the count
// before it, which the compiler writes with vector additions and stores (the
// 2 MB of PhiTable are most of the build's stores).
constexpr auto TurnCounts = [] {
  struct {
    uint32_t row[256][30];
  } table{};
  for (uint32_t bits = 0; bits < 256; ++bits) {
    for (uint32_t r = 0; r < 30; ++r) {
      for (uint32_t j = 0; j < 8; ++j)
        table.row[bits][r] += WheelResidues[j] <= r && (bits >> j & 1);
    }
  }
  return table;
}();

void BuildPhiTable() {
  uint32_t before = 0;  // phi(30t, 7)
  uint32_t* out = PhiTable;
  for (uint32_t t = 0; t < CoprimeTurnsCount; ++t, out += 30) {
    const uint32_t* const row = TurnCounts.row[CoprimeTurns[t]];
    for (uint32_t r = 0; r < 30; ++r)
      out[r] = before + row[r];
    before += row[29];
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
