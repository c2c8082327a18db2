// The reentrant packed sieve (see packed_sieve.h for the method and costs).
//
// A sieving prime p = 30 q + K[c] (K = PackedResidues, q = (p - 7) / 30)
// strikes the multiples p * m, m = 30 t + K[j]. Such a multiple lies in
// byte t p + q K[j] + C[c][j] with C[c][j] = (K[c] K[j] - 7) / 30, at the
// bit of K[c] K[j] mod 30: for one t the eight multiples are a turn whose
// byte offsets from t p and bits depend only on q and c, and the next turn
// is p bytes further.
#include "engine/packed_sieve.h"

#include <algorithm>

#include "engine/engine_tables.h"
#include "engine/packed_wheel.h"
#include "engine/presieve_patterns.h"
#include "engine/upper_bound.h"

namespace taravel {

namespace {

constexpr uint32_t K[8] = {7, 11, 13, 17, 19, 23, 29, 31};

constexpr uint32_t Offset(uint32_t c, uint32_t j) {
  return (K[c] * K[j] - 7) / 30;
}

constexpr uint8_t ClearMask(uint32_t c, uint32_t j) {
  return static_cast<uint8_t>(~(1u << PackedBit(K[c] * K[j])));
}

// Byte offset of multiplier index j in the turn of a prime with quotient q
// and class c.
template <uint32_t c>
[[gnu::always_inline]] inline uint32_t TurnOffset(uint32_t q, uint32_t j) {
  return q * K[j] + Offset(c, j);
}

// Bytes from the multiple of index j to the next one.
template <uint32_t c>
[[gnu::always_inline]] inline uint32_t StepAfter(uint32_t q, uint32_t j) {
  const uint32_t p = 30 * q + K[c];
  return j == 7 ? p + TurnOffset<c>(q, 0) - TurnOffset<c>(q, 7)
                : TurnOffset<c>(q, j + 1) - TurnOffset<c>(q, j);
}

// Strikes the multiples of one prime of class c in bytes[0 .. count). In
// whole turns only the strikes on the bits of `Read` are made.
template <uint32_t c, uint8_t Read>
void StrikePrime(uint8_t* bytes, uint32_t count, uint32_t q, uint32_t& position, uint32_t& wheel) {
  uint32_t i = position;
  uint32_t j = wheel & 7;
  constexpr uint8_t m0 = ClearMask(c, 0), m1 = ClearMask(c, 1), m2 = ClearMask(c, 2),
                    m3 = ClearMask(c, 3), m4 = ClearMask(c, 4), m5 = ClearMask(c, 5),
                    m6 = ClearMask(c, 6), m7 = ClearMask(c, 7);
  constexpr uint8_t masks[8] = {m0, m1, m2, m3, m4, m5, m6, m7};
  const uint32_t p = 30 * q + K[c];
  if (p > count) {
    // A few strikes: one loop, whose end is the only branch taken apart.
    for (; i < count; j = (j + 1) & 7) {
      bytes[i] &= masks[j];
      i += StepAfter<c>(q, j);
    }
    position = i - count;
    wheel = 8 * c + j;
    return;
  }
  // Up to the start of a turn.
  for (; j != 0; j = (j + 1) & 7) {
    if (i >= count) {
      position = i - count;
      wheel = 8 * c + j;
      return;
    }
    bytes[i] &= masks[j];
    i += StepAfter<c>(q, j);
  }
  // Whole turns: eight strikes at offsets from the turn's first multiple.
  const uint32_t o0 = TurnOffset<c>(q, 0);
  const uint32_t d1 = TurnOffset<c>(q, 1) - o0, d2 = TurnOffset<c>(q, 2) - o0,
                 d3 = TurnOffset<c>(q, 3) - o0, d4 = TurnOffset<c>(q, 4) - o0,
                 d5 = TurnOffset<c>(q, 5) - o0, d6 = TurnOffset<c>(q, 6) - o0,
                 d7 = TurnOffset<c>(q, 7) - o0;
  while (i + d7 < count) {
    uint8_t* const b = bytes + i;
    if constexpr ((Read & ~m0) != 0) b[0] &= m0;
    if constexpr ((Read & ~m1) != 0) b[d1] &= m1;
    if constexpr ((Read & ~m2) != 0) b[d2] &= m2;
    if constexpr ((Read & ~m3) != 0) b[d3] &= m3;
    if constexpr ((Read & ~m4) != 0) b[d4] &= m4;
    if constexpr ((Read & ~m5) != 0) b[d5] &= m5;
    if constexpr ((Read & ~m6) != 0) b[d6] &= m6;
    if constexpr ((Read & ~m7) != 0) b[d7] &= m7;
    i += p;
  }
  // The start of the last turn.
  for (; i < count; ++j) {
    bytes[i] &= masks[j];
    i += StepAfter<c>(q, j);
  }
  position = i - count;
  wheel = 8 * c + j;
}

// The index in SmallPrimes of the first prime that is not pre-sieved (173).
uint32_t FirstSievingIndex() {
  return CountNotAbove(SmallPrimes, SmallPrimes + SmallPrimesCount, PresieveLargestPrime);
}
constexpr uint32_t LargestRoot = 65535;  // isqrt(2^32 - 1)

}  // namespace

PackedSieve::PackedSieve(uint32_t min, uint32_t max, uint32_t segmentBytes, uint8_t readBits,
                         uint32_t sievingLimit, bool presieve)
    : readBits_(readBits),
      min_(min),
      max_(max),
      sievingLimit_(std::min(sievingLimit, LargestRoot)),
      presieve_(presieve),
      segmentBytes_(segmentBytes),
      lastByte_(max >= 7 ? PackedByte(max) : 0),
      empty_(max < 7 || min > max),
      next_(min > 7 ? PackedByte(min) : 0),
      primesAdded_(presieve ? FirstSievingIndex() : 3) {
  if (!empty_) segment_.resize(std::min<uint64_t>(segmentBytes_, uint64_t{lastByte_} - next_ + 1));
}

bool PackedSieve::Next() {
  if (empty_ || next_ > lastByte_) return false;
  first_ = next_;
  count_ = std::min(segmentBytes_, lastByte_ - first_ + 1);
  next_ = first_ + count_;
  uint8_t* const bytes = segment_.data();
  if (presieve_)
    ApplyPresieve(bytes, first_, count_);
  else
    std::fill(bytes, bytes + count_, uint8_t{0xff});
  AddSievingPrimes(
      static_cast<uint32_t>(std::min<uint64_t>(max_, PackedNumber(first_ + count_ - 1, 7))));
  Strike(bytes, count_);
  // The pre-sieved primes struck themselves; they are primes of the range.
  if (presieve_ && first_ <= PackedByte(PresieveLargestPrime)) {
    for (uint32_t k = 3, end = FirstSievingIndex(); k < end; ++k) {
      const uint32_t p = SmallPrimes[k];
      const uint32_t b = PackedByte(p);
      if (b >= first_ && b < first_ + count_) bytes[b - first_] |= 1u << PackedBit(p);
    }
  }
  KeepRange(bytes, count_);
  return true;
}

void PackedSieve::AddSievingPrimes(uint32_t upTo) {
  const uint64_t firstNumber = PackedNumber(first_, 0);
  for (; primesAdded_ < SmallPrimesCount; ++primesAdded_) {
    const uint32_t p = SmallPrimes[primesAdded_];
    if (p > sievingLimit_ || uint64_t{p} * p > upTo) break;
    // The least multiplier m >= p, prime to 30, with p * m in this segment
    // or later, as m = 30 t + K[j].
    const uint64_t m0 = std::max<uint64_t>(p, (firstNumber + p - 1) / p);
    uint64_t t = (m0 - 7) / 30;
    const uint64_t rest = m0 - 30 * t;  // 7 .. 36
    uint32_t j = 0;
    while (j < 8 && K[j] < rest)
      ++j;
    if (j == 8) ++t, j = 0;
    const uint32_t c = PackedBit(p);
    const uint32_t q = PackedByte(p);
    const uint64_t byte = t * p + uint64_t{q} * K[j] + Offset(c, j);
    if (byte > lastByte_) continue;  // strikes nothing in the range
    primes_.push_back({q, static_cast<uint32_t>(byte - first_), 8 * c + j});
  }
}

template <uint8_t Read>
void StrikeAll(std::vector<PackedSieve::SievingPrime>& primes, uint8_t* bytes, uint32_t count) {
  for (PackedSieve::SievingPrime& sp : primes) {
    switch (sp.wheel >> 3) {
      case 0:
        StrikePrime<0, Read>(bytes, count, sp.quotient, sp.position, sp.wheel);
        break;
      case 1:
        StrikePrime<1, Read>(bytes, count, sp.quotient, sp.position, sp.wheel);
        break;
      case 2:
        StrikePrime<2, Read>(bytes, count, sp.quotient, sp.position, sp.wheel);
        break;
      case 3:
        StrikePrime<3, Read>(bytes, count, sp.quotient, sp.position, sp.wheel);
        break;
      case 4:
        StrikePrime<4, Read>(bytes, count, sp.quotient, sp.position, sp.wheel);
        break;
      case 5:
        StrikePrime<5, Read>(bytes, count, sp.quotient, sp.position, sp.wheel);
        break;
      case 6:
        StrikePrime<6, Read>(bytes, count, sp.quotient, sp.position, sp.wheel);
        break;
      default:
        StrikePrime<7, Read>(bytes, count, sp.quotient, sp.position, sp.wheel);
        break;
    }
  }
}

void PackedSieve::Strike(uint8_t* bytes, uint32_t count) {
  switch (readBits_) {
    case PackedReadTwins:
      return StrikeAll<PackedReadTwins>(primes_, bytes, count);
    case PackedReadLow6:
      return StrikeAll<PackedReadLow6>(primes_, bytes, count);
    case PackedReadQuadruplets:
      return StrikeAll<PackedReadQuadruplets>(primes_, bytes, count);
    default:
      return StrikeAll<PackedReadAll>(primes_, bytes, count);
  }
}

void PackedSieve::KeepRange(uint8_t* bytes, uint32_t count) const {
  for (uint32_t j = 0; j < 8; ++j) {
    const uint64_t nFirst = PackedNumber(first_, j);
    if (nFirst < min_ || nFirst > max_) bytes[0] &= static_cast<uint8_t>(~(1u << j));
    const uint64_t nLast = PackedNumber(first_ + count - 1, j);
    if (nLast < min_ || nLast > max_) bytes[count - 1] &= static_cast<uint8_t>(~(1u << j));
  }
}

}  // namespace taravel
