#include "engine/prime_list.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/stretch_sieve.h"
#include "engine/upper_bound.h"
#include "engine/wheel_sieve.h"
#include "text/decimal_format.h"

namespace taravel {

PrimeListView PrimeList;
uint32_t* PrimeListArray;
char FactorText[FactorTextSize];

namespace {

const uint32_t* const SmallPrimesEnd = SmallPrimes + SmallPrimesCount;
const uint32_t* const TopPrimesBegin = TopPrimes;
const uint32_t* const TopPrimesEnd = TopPrimes + TopPrimesCount;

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

// Fills the array with the primes of (lo, hi]: SmallPrimes, then the sieve
// up to E, then TopPrimes. Returns the end of the filled part.
uint32_t* FillPrimeListArray(uint32_t* out, uint32_t lo, uint32_t hi) {
  const uint32_t E = TablesComplete && hi > TopPrimesBound ? TopPrimesBound : hi;
  uint32_t start;
  if (lo <= SmallPrimesLimit) {
    const uint32_t* first = UpperBound(SmallPrimes, SmallPrimesEnd, lo);
    out = std::copy(first, SmallPrimesEnd, out);
    start = SmallPrimesLimit;
  } else if (lo % 30 != 0) {  // one turn, trimmed below lo by SieveSegment
    const uint32_t A = lo - lo % 30;
    const uint32_t e = E - 30 > A ? A + 30 : E;
    SieveSegment(&out, A, e, Isqrt(A), Isqrt(e));
    start = e;
  } else {
    start = lo;
  }
  // The aligned rest (start, E] lies above lo: one stretch, whose sieve
  // carries each prime's next multiple from segment to segment.
  out = CollectStretch(out, start, E);
  if (hi != E) out = std::copy(TopPrimesBegin, UpperBound(TopPrimesBegin, TopPrimesEnd, hi), out);
  return out;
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
  const uint32_t* end = FillPrimeListArray(PrimeListArray, q.lo, q.hi);
  PrimeList = {PrimeListArray, end};
  return static_cast<uint32_t>(end - PrimeListArray);
}

void FreePrimeList() {
  std::free(PrimeListArray);
  PrimeListArray = nullptr;
}

}  // namespace taravel
