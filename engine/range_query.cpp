// QueryRange: the count of the primes of [min, max] by look-up, by sieving a
// short stretch or by LehmerPi, and the primality of a single number by
// look-up or a deterministic Miller-Rabin test (see range_query.h).
#include "engine/range_query.h"

#include <algorithm>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/prime_counting.h"
#include "engine/strong_probable_prime.h"
#include "engine/upper_bound.h"
#include "engine/wheel_sieve.h"

namespace taravel {

namespace {

const uint32_t* const SmallPrimesEnd = SmallPrimes + SmallPrimesCount;
const uint32_t* const TopPrimesEnd = TopPrimes + TopPrimesCount;

// The only odd composite below 15560651 that is a strong probable prime to
// both bases 31 and 73.
constexpr uint32_t Base31And73Pseudoprime = 9080191;
constexpr uint32_t Base31And73Limit = 15560651;

uint32_t IsPrimeNumber(uint32_t n) {
  if (n < 3 || n % 2 == 0) return n == 2;
  if (n <= SmallPrimesLimit) return UpperBound(SmallPrimes, SmallPrimesEnd, n)[-1] == n;
  if (n > TopPrimesBound) {
    const uint32_t* after = UpperBound(TopPrimes, TopPrimesEnd, n);
    return after != TopPrimes && after[-1] == n;
  }
  if (n == Base31And73Pseudoprime) return 0;
  if (n < Base31And73Limit) {
    static constexpr uint32_t bases[] = {31, 73};
    return IsStrongProbablePrime(n, bases, 2);
  }
  static constexpr uint32_t bases[] = {2, 7, 61};
  return IsStrongProbablePrime(n, bases, 3);
}

// The primes in (lo, E] by sieving, for lo < E <= TopPrimesBound and E beyond
// SmallPrimes: the SmallPrimes above lo, then aligned segments.
uint32_t CountBySieving(uint32_t lo, uint32_t E) {
  uint32_t count = 0;
  uint32_t cur;
  if (lo < SmallPrimesLimit) {
    count = static_cast<uint32_t>(SmallPrimesEnd - UpperBound(SmallPrimes, SmallPrimesEnd, lo));
    cur = SmallPrimesLimit;
  } else if (lo % 30 != 0) {
    const uint32_t A = lo - lo % 30;
    const uint32_t e = E - 30 > A ? A + 30 : E;
    count = SieveSegment(nullptr, A, e, Isqrt(A), Isqrt(e));
    cur = e;
  } else {
    cur = lo;
  }
  while (cur != E) {
    const uint32_t next = E - SegmentNumbers > cur ? cur + SegmentNumbers : E;
    count += SieveSegment(nullptr, cur, next, Isqrt(cur), Isqrt(next));
    cur = next;
  }
  return count;
}

}  // namespace

uint32_t QueryRange(uint32_t min, uint32_t max) {
  QueryStateRecord& q = QueryState;
  q.hi = max;
  q.lo = min == 0 ? 0 : min - 1;
  if (IsSingleNumberRequest(q)) return q.isPrime = IsPrimeNumber(max);

  q.piHi = PrimePiLookup(q.hi);
  q.piLo = PrimePiLookup(q.lo);
  if (q.piHi != -1 && q.piLo != -1) return static_cast<uint32_t>(q.piHi - q.piLo);

  const uint32_t S = std::max(q.lo, SmallPrimesLimit);
  const uint32_t E = std::min(q.hi, TopPrimesBound);
  if (E - S > LongestSievedStretch) {
    if (q.piHi == -1) q.piHi = static_cast<int32_t>(LehmerPi(q.hi));
    if (q.piLo == -1) q.piLo = static_cast<int32_t>(LehmerPi(q.lo));
    return static_cast<uint32_t>(q.piHi - q.piLo);
  }

  uint32_t count = CountBySieving(q.lo, E);
  if (q.hi > E) count += CountNotAbove(TopPrimes, TopPrimesEnd, q.hi);

  if (q.piLo == -1)
    q.piLo =
        q.piHi == -1 ? static_cast<int32_t>(LehmerPi(q.lo)) : q.piHi - static_cast<int32_t>(count);
  if (q.piHi == -1) q.piHi = q.piLo + static_cast<int32_t>(count);
  return count;
}

}  // namespace taravel
