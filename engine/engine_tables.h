// The engine's process-wide tables, its per-request record and their
// start-up build.
//
// Computed once by InitPrimeTables (with the wheel sieve):
//   SmallPrimes  all 192836 primes below 2643900 > (2^32)^(2/3), so every
//                pi(x / p) of Meissel's formula is a look-up;
//   TopPrimes    the 4096 primes above 4294875367, the largest below 2^32;
//   PhiTable     phi(x, 7) for x < 510510 = 2*3*5*7*11*13*17;
//   CoprimeTurns the numbers prime to 510510 as one byte per 30 numbers;
//   Primorials, PrimorialTotients, DigitQuads.
// Constant: PiPow2, PiPow10, Pow10, PerLine. About 3.1 MB in all; after
// start-up only the sieve's working array changes.
#pragma once
#include <cstdint>

namespace taravel {

inline constexpr uint32_t SmallPrimesCount = 192836;
inline constexpr uint32_t SmallPrimesLimit = 2643900;  // first number above SmallPrimes' stretch
inline constexpr uint32_t TopPrimesCount = 4096;
inline constexpr uint32_t TopPrimesBound = 4294875367u;  // prime; TopPrimes lie above it
inline constexpr int32_t PiTopPrimesBound = 203276125;   // pi(TopPrimesBound)
inline constexpr int32_t PiMax32 = 203280221;            // pi(2^32 - 1)
inline constexpr uint32_t PhiTableSize = 510510;
inline constexpr uint32_t CoprimeTurnsCount = PhiTableSize / 30;  // 17017

extern uint32_t SmallPrimes[SmallPrimesCount];
extern uint32_t TopPrimes[TopPrimesCount];
extern uint32_t Primorials[7];         // product of the first i + 1 primes
extern uint32_t PrimorialTotients[7];  // product of (p - 1) over the same primes
extern uint32_t PhiTable[PhiTableSize];
// Byte t: bit j is set when 30 * t + WheelResidues[j] is prime to
// 7 * 11 * 13 * 17 (and so, being a wheel number, to 510510). One period of
// the partial sieve phi(., 7), which the prime counting copies as its start.
extern uint8_t CoprimeTurns[CoprimeTurnsCount];
extern char DigitQuads[10000][4];  // "0000" .. "9999", no terminators

// pi(2^k), k = 0..31.
inline constexpr uint32_t PiPow2[32] = {
    0,       1,       2,       4,       6,        11,       18,       31,
    54,      97,      172,     309,     564,      1028,     1900,     3512,
    6542,    12251,   23000,   43390,   82025,    155611,   295947,   564163,
    1077871, 2063689, 3957809, 7603553, 14630843, 28192750, 54400028, 105097565};

// pi(10^k), k = 0..9, then pi(2^32) as entry 10.
inline constexpr uint32_t PiPow10[11] = {0,     4,      25,      168,      1229,     9592,
                                         78498, 664579, 5761455, 50847534, 203280221};

inline constexpr uint32_t Pow10[10] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};

// Numbers per output line, by digit class 1..10.
inline constexpr uint32_t PerLine[11] = {0, 25, 25, 20, 16, 13, 11, 10, 9, 8, 7};

// 1 once every table above is built; stays 0 when the build of TopPrimes
// failed, and then no request may be served.
extern uint32_t TablesComplete;

// The current request, overwritten by QueryRange. The range is (lo, hi].
struct QueryStateRecord {
  uint32_t lo;          // min - 1, or 0 when min = 0
  uint32_t hi;          // max
  int32_t piLo;         // pi(lo); -1 only while QueryRange runs
  int32_t piHi;         // pi(hi); -1 only while QueryRange runs
  uint32_t isPrime;     // single-number case: whether max is prime
  uint32_t firstClass;  // digit count of the first prime of the range
  uint32_t lastClass;   // digit count of the last prime of the range
};
extern QueryStateRecord QueryState;

// A request is a single-number request exactly when hi - lo <= 1 (unsigned).
inline bool IsSingleNumberRequest(const QueryStateRecord& state) {
  return state.hi - state.lo <= 1;
}

// Builds every computed table; runs once at start-up, before any request.
void InitPrimeTables();

}  // namespace taravel
