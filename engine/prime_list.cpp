// CollectPrimes: the current request's primes as a view into the tables or
// as one array filled by PrimeSlices::CollectAll; FreePrimeList; and the
// factorization sentence of a single number by trial division.
#include "engine/prime_list.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/prime_slices.h"
#include "text/decimal_format.h"

namespace taravel {

PrimeListView PrimeList;
uint32_t* PrimeListArray;
char FactorText[FactorTextSize];

namespace {

void Append(char*& out, const char* text) {
  const size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  out += n;
}

// "n = p1^e1 * p2 * ..." by trial division with the primes up to the root of
// the shrinking cofactor; the remaining cofactor is a prime above it.
void WriteFactorization(uint32_t n) {
  char* out = FactorText;
  Append(out, FormatThousands(n));
  bool first = true;
  auto appendFactor = [&](uint32_t p, uint32_t e) {
    Append(out, first ? " = " : " * ");
    first = false;
    WriteNumber(p, out);
    if (e >= 2) {
      *out++ = '^';
      WriteNumber(e, out);
    }
  };
  if (n < 2) {  // no prime factor (and 0 has no lowest set bit to shift by)
    *out = '\0';
    return;
  }
  const uint32_t k = static_cast<uint32_t>(std::countr_zero(n));
  if (k >= 1) appendFactor(2, k);
  uint32_t m = n >> k;
  uint32_t r = Isqrt(m);
  for (const uint32_t* p = SmallPrimes + 1; *p <= r; ++p) {
    if (m % *p != 0) continue;
    uint32_t e = 0;
    do {
      m /= *p;
      ++e;
    } while (m % *p == 0);
    r = Isqrt(m);
    appendFactor(*p, e);
  }
  if (m != 1) appendFactor(m, 1);
  *out = '\0';
}

void WritePrimeSentence(uint32_t n) {
  char* out = FactorText;
  *out++ = '"';
  Append(out, FormatThousands(n));
  Append(out, "\" is a prime number.");
  *out = '\0';
}

}  // namespace

uint32_t CollectPrimes() {
  const QueryStateRecord& q = QueryState;
  if (IsSingleNumberRequest(q)) {
    if (q.isPrime)
      WritePrimeSentence(q.hi);
    else
      WriteFactorization(q.hi);
    return q.isPrime;
  }
  const uint32_t count = static_cast<uint32_t>(q.piHi - q.piLo);
  if (q.hi <= SmallPrimesLimit) {
    PrimeList = {SmallPrimes + q.piLo, SmallPrimes + q.piHi};
    return count;
  }
  if (TablesComplete && q.lo >= TopPrimesBound) {
    PrimeList = {TopPrimes + (q.piLo - PiTopPrimesBound), TopPrimes + (q.piHi - PiTopPrimesBound)};
    return count;
  }
  FreePrimeList();
  PrimeList = {nullptr, nullptr};
  PrimeListArray = static_cast<uint32_t*>(std::malloc(std::max(count, 1u) * sizeof(uint32_t)));
  if (PrimeListArray == nullptr) return 0;
  // SmallPrimes above lo, the sieve up to 4294875367 (one stretch), TopPrimes.
  const uint32_t* end = PrimeSlices().CollectAll(PrimeListArray);
  PrimeList = {PrimeListArray, end};
  return static_cast<uint32_t>(end - PrimeListArray);
}

void FreePrimeList() {
  std::free(PrimeListArray);
  PrimeListArray = nullptr;
}

}  // namespace taravel
