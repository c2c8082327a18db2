// Prime k-tuplets from the bytes of the packed sieve (see prime_tuplets.h).
#include "engine/prime_tuplets.h"

#include <array>

#include "engine/packed_wheel.h"
#include "engine/strong_probable_prime.h"

namespace taravel {

namespace {

// Bits of a byte (packed_wheel.h: 7, 11, 13, 17, 19, 23, 29, 31) for each
// tuplet with its first member at 30 b + PackedResidues[first bit], in
// increasing order of the first member.
struct BytePattern {
  uint8_t mask;
  uint8_t firstBit;
  uint8_t pattern;  // index into the size's patterns
};

constexpr uint32_t MaxPatternsPerByte = 4;
struct SizePatterns {
  uint32_t count;
  BytePattern byByte[MaxPatternsPerByte];
};

constexpr SizePatterns BytePatterns[LargestTupletSize + 1] = {
    {0, {}},
    {0, {}},
    {3, {{0x06, 1, 0}, {0x18, 3, 0}, {0xc0, 6, 0}}},                // 11,13  17,19  29,31
    {4, {{0x07, 0, 1}, {0x0e, 1, 0}, {0x1c, 2, 1}, {0x38, 3, 0}}},  // 7, 11, 13, 17 first
    {1, {{0x1e, 1, 0}}},                                            // 11, 13, 17, 19
    {2, {{0x1f, 0, 1}, {0x3e, 1, 0}}},                              // 7 .. 19, 11 .. 23
    {1, {{0x3f, 0, 0}}},                                            // 7 .. 23
};

constexpr uint32_t Offsets[LargestTupletSize + 1][2][LargestTupletSize] = {
    {},
    {},
    {{0, 2}, {0, 2}},
    {{0, 2, 6}, {0, 4, 6}},
    {{0, 2, 6, 8}, {0, 2, 6, 8}},
    {{0, 2, 6, 8, 12}, {0, 4, 6, 10, 12}},
    {{0, 4, 6, 10, 12, 16}, {0, 4, 6, 10, 12, 16}},
};

// The tuplets with a member below 7, by size: first member and pattern.
struct SmallTuplet {
  uint32_t k, first, pattern;
};
constexpr SmallTuplet SmallTuplets[] = {{2, 3, 0}, {2, 5, 0}, {3, 5, 0}, {4, 5, 0}, {5, 5, 0}};

// For each size, the number of tuplets in each byte value.
using CountTable = std::array<uint8_t, 256>;
std::array<CountTable, LargestTupletSize + 1> BuildCountTables() {
  std::array<CountTable, LargestTupletSize + 1> tables{};
  for (uint32_t k = SmallestTupletSize; k <= LargestTupletSize; ++k)
    for (uint32_t v = 0; v < 256; ++v)
      for (uint32_t i = 0; i < BytePatterns[k].count; ++i)
        tables[k][v] += (v & BytePatterns[k].byByte[i].mask) == BytePatterns[k].byByte[i].mask;
  return tables;
}
const std::array<CountTable, LargestTupletSize + 1> CountTables = BuildCountTables();

// The largest prime that strikes, by size. Where a size's patterns are
// rare once the primes to 167 are pre-sieved, a short sieve leaves few
// candidates, and testing their members costs less than striking with every
// prime up to sqrt(max). (Tuned on [0, 2^32): sextuplets there take half
// the time of a full sieve.)
constexpr uint32_t SievingLimits[LargestTupletSize + 1] = {0, 0, 65535, 65535, 8192, 4096, 167};

// Whether a number that survived the sieve up to `limit` is prime: sure up
// to limit^2; above, the Miller-Rabin test with bases 2, 7 and 61, exact for
// 32 bits.
inline bool SurvivorIsPrime(uint32_t n, uint32_t limit) {
  static constexpr uint32_t bases[] = {2, 7, 61};
  return uint64_t{n} <= uint64_t{limit} * limit || IsStrongProbablePrime(n, bases, 3) != 0;
}

// Whether all members of a candidate tuplet are prime.
bool MembersArePrime(uint32_t k, uint32_t first, uint32_t pattern, uint32_t limit) {
  const uint32_t* const offsets = Offsets[k][pattern];
  for (uint32_t m = 0; m < k; ++m)
    if (!SurvivorIsPrime(first + offsets[m], limit)) return false;
  return true;
}

// The bits that a size's patterns read.
constexpr uint8_t ReadBits[LargestTupletSize + 1] = {
    PackedReadAll,         PackedReadAll,  PackedReadTwins, PackedReadLow6,
    PackedReadQuadruplets, PackedReadLow6, PackedReadLow6};

bool Within(uint32_t k, const SmallTuplet& t, uint32_t min, uint32_t max) {
  const uint32_t last = t.first + Offsets[k][t.pattern][k - 1];
  return t.k == k && t.first >= min && last <= max;
}

}  // namespace

const uint32_t* TupletOffsets(uint32_t k, uint32_t pattern) {
  return Offsets[k][pattern];
}

uint64_t CountTuplets(uint32_t k, uint32_t min, uint32_t max, uint32_t segmentBytes) {
  uint64_t count = 0;
  const CountTable& table = CountTables[k];
  const uint32_t limit = SievingLimits[k];
  if (limit >= 65535) {
    for (const SmallTuplet& t : SmallTuplets)
      count += Within(k, t, min, max);
    PackedSieve sieve(min, max, segmentBytes, ReadBits[k]);
    while (sieve.Next()) {
      const uint8_t* const bytes = sieve.Bytes();
      const uint32_t n = sieve.ByteCount();
      uint32_t sum = 0;
      for (uint32_t i = 0; i < n; ++i)
        sum += table[bytes[i]];
      count += sum;
    }
    return count;
  }
  // Rare patterns: the candidates' members tested (small tuplets included).
  TupletSieve sieve(k, min, max, segmentBytes);
  std::vector<Tuplet> found;
  while (sieve.Next(found))
    count += found.size();
  return count;
}

TupletSieve::TupletSieve(uint32_t k, uint32_t min, uint32_t max, uint32_t segmentBytes)
    : k_(k), min_(min), max_(max), sieve_(min, max, segmentBytes, ReadBits[k], SievingLimits[k]) {}

bool TupletSieve::Next(std::vector<Tuplet>& out) {
  out.clear();
  if (!smallDone_) {
    smallDone_ = true;
    for (const SmallTuplet& t : SmallTuplets)
      if (Within(k_, t, min_, max_)) out.push_back({t.first, t.pattern});
    if (!out.empty()) return true;
  }
  if (!sieve_.Next()) return false;
  const uint8_t* const bytes = sieve_.Bytes();
  const uint32_t n = sieve_.ByteCount();
  const CountTable& table = CountTables[k_];
  const SizePatterns& patterns = BytePatterns[k_];
  const uint32_t limit = SievingLimits[k_];
  for (uint32_t i = 0; i < n; ++i) {
    if (table[bytes[i]] == 0) continue;
    for (uint32_t t = 0; t < patterns.count; ++t) {
      const BytePattern& p = patterns.byByte[t];
      if ((bytes[i] & p.mask) != p.mask) continue;
      const auto first = static_cast<uint32_t>(PackedNumber(sieve_.FirstByte() + i, p.firstBit));
      if (limit >= 65535 || MembersArePrime(k_, first, p.pattern, limit))
        out.push_back({first, p.pattern});
    }
  }
  return true;
}

}  // namespace taravel
