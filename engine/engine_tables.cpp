#include "engine/engine_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/isqrt.h"
#include "engine/wheel.h"
#include "engine/wheel_sieve.h"

namespace taravel {

uint32_t SmallPrimes[SmallPrimesCount];
uint32_t TopPrimes[TopPrimesCount];
uint32_t Primorials[7];
uint32_t PrimorialTotients[7];
uint32_t PhiTable[PhiTableSize];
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

// SmallPrimes, segment by segment, with the records of each segment's
// sieving primes built just before it is sieved.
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

  uint32_t start = SegmentNumbers;
  uint32_t rootStart = SeedLimit;
  while (start != SmallPrimesLimit) {
    const uint32_t end = std::min(start + SegmentNumbers, SmallPrimesLimit);
    const uint32_t rootEnd = Isqrt(end);
    BuildWheelSteps(records, rootEnd, next, cursor);
    SieveSegment(&cursor, start, end, rootStart, rootEnd);
    start = end;
    rootStart = rootEnd;
  }
  BuildWheelSteps(records, WheelStepsLimit, next, cursor);
  SieveReady = 1;
}

// Sieves the 91928 numbers above TopPrimesBound into TopPrimes; false when
// the working array cannot be had or the count is not 4096.
bool BuildTopPrimes() {
  QueryState.lo = TopPrimesBound;
  QueryState.hi = 4294967295u;
  QueryState.piLo = PiTopPrimesBound;
  QueryState.piHi = PiMax32;
  auto* work = static_cast<uint32_t*>(std::malloc(TopPrimesCount * sizeof(uint32_t)));
  if (work == nullptr) return false;
  uint32_t* cursor = work;
  SieveSegment(&cursor, 4294875360u, 4294875390u, 65535, 65535);
  SieveSegment(&cursor, 4294875390u, 4294965390u, 65535, 65535);
  SieveSegment(&cursor, 4294965390u, 4294967295u, 65535, 65535);
  const bool complete = cursor - work == TopPrimesCount;
  if (complete) std::copy(work, cursor, TopPrimes);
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

// phi(x, a) = phi(x, a - 1) - phi(x / p_a, a - 1), in place for all x. The
// descending order leaves PhiTable[x / p] at the previous pass's value. The
// prime is a template argument so that the division becomes a multiply.
template <uint32_t P>
void RemoveMultiplesOf() {
  for (uint32_t x = PhiTableSize - 1; x >= 1; --x)
    PhiTable[x] -= PhiTable[x / P];
}

void BuildPhiTable() {
  for (uint32_t x = 0; x < PhiTableSize; ++x)
    PhiTable[x] = x;
  RemoveMultiplesOf<2>();
  RemoveMultiplesOf<3>();
  RemoveMultiplesOf<5>();
  RemoveMultiplesOf<7>();
  RemoveMultiplesOf<11>();
  RemoveMultiplesOf<13>();
  RemoveMultiplesOf<17>();
}

void BuildDigitQuads() {
  for (uint32_t k = 0; k < 10000; ++k) {
    DigitQuads[k][0] = static_cast<char>('0' + k / 1000);
    DigitQuads[k][1] = static_cast<char>('0' + k / 100 % 10);
    DigitQuads[k][2] = static_cast<char>('0' + k / 10 % 10);
    DigitQuads[k][3] = static_cast<char>('0' + k % 10);
  }
}

}  // namespace

void InitPrimeTables() {
  BuildSmallPrimes();
  if (!BuildTopPrimes()) return;  // TablesComplete stays 0
  BuildPrimorials();
  BuildPhiTable();
  BuildDigitQuads();
  TablesComplete = 1;
}

}  // namespace taravel
