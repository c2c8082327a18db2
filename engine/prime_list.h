// The material of a listing: the primes of the current request's range, or
// for a single number its factorization sentence.
//
// A range inside SmallPrimes, or above 4294875367, is a view into the tables
// (nothing is copied). Any other range gets one PrimeListArray of exactly
// piHi - piLo numbers, filled by PrimeSlices::CollectAll: SmallPrimes
// copied, the stretch between the tables sieved as one stretch, TopPrimes
// copied.
#pragma once
#include <cstdint>

namespace taravel {

// A run [begin, end) of ascending primes.
struct PrimeListView {
  const uint32_t* begin;
  const uint32_t* end;
};

// The list of the current request; valid until the next CollectPrimes or
// FreePrimeList. Empty (both null) after a failed CollectPrimes.
extern PrimeListView PrimeList;

// The array owned by the engine when the list is not a view; null when absent.
extern uint32_t* PrimeListArray;

// The factorization sentence of the last single-number request.
inline constexpr uint32_t FactorTextSize = 64;
extern char FactorText[FactorTextSize];

// For the request in QueryState (after QueryRange):
//   single number (hi - lo <= 1, n = hi >= 2): writes FactorText, returns isPrime;
//   range: sets PrimeList and returns its length, piHi - piLo; returns 0 and
//   leaves PrimeList empty when the array cannot be allocated.
uint32_t CollectPrimes();

// Releases PrimeListArray when there is one.
void FreePrimeList();

}  // namespace taravel
