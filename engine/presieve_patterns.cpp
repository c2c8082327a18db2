// The pre-sieved patterns of the primes 7 to 167 (see presieve_patterns.h).
#include "engine/presieve_patterns.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/packed_wheel.h"

namespace taravel {

namespace {

// Groups whose periods stay below 300,000 bytes; the first four primes
// share one period of 17017 bytes, the later ones go in pairs.
constexpr uint32_t GroupPrimes[][4] = {
    {7, 11, 13, 17},  {19, 23, 29, 0},  {31, 37, 41, 0},  {43, 47, 0, 0},
    {53, 59, 0, 0},   {61, 67, 0, 0},   {71, 73, 0, 0},   {79, 83, 0, 0},
    {89, 97, 0, 0},   {101, 103, 0, 0}, {107, 109, 0, 0}, {113, 127, 0, 0},
    {131, 137, 0, 0}, {139, 149, 0, 0}, {151, 157, 0, 0}, {163, 167, 0, 0}};

// One period of the numbers prime to p alone: p bytes.
std::vector<uint8_t> SinglePrimePattern(uint32_t p) {
  std::vector<uint8_t> bytes(p, 0xff);
  for (uint32_t b = 0; b < p; ++b)
    for (uint32_t j = 0; j < 8; ++j)
      if (PackedNumber(b, j) % p == 0) bytes[b] &= static_cast<uint8_t>(~(1u << j));
  return bytes;
}

// The group's pattern: the AND of its primes' patterns, each repeated.
PresievePattern BuildPattern(const uint32_t* primes) {
  PresievePattern pattern{1, {}};
  for (int k = 0; k < 4 && primes[k] != 0; ++k)
    pattern.period *= primes[k];
  pattern.bytes.assign(pattern.period, 0xff);
  for (int k = 0; k < 4 && primes[k] != 0; ++k) {
    const std::vector<uint8_t> single = SinglePrimePattern(primes[k]);
    for (uint32_t b = 0, s = 0; b < pattern.period; ++b) {
      pattern.bytes[b] &= single[s];
      if (++s == primes[k]) s = 0;
    }
  }
  return pattern;
}

std::vector<PresievePattern> BuildPatterns() {
  std::vector<PresievePattern> patterns;
  for (const auto& group : GroupPrimes)
    patterns.push_back(BuildPattern(group));
  std::sort(patterns.begin(), patterns.end(),
            [](const PresievePattern& l, const PresievePattern& r) { return l.period > r.period; });
  return patterns;
}

}  // namespace

const std::vector<PresievePattern>& PresievePatterns() {
  static const std::vector<PresievePattern> patterns = BuildPatterns();
  return patterns;
}

// All patterns are read in one pass: the segment goes in chunks within
// which no pattern wraps, each chunk word by word, every word the AND of
// every pattern's word.
void ApplyPresieve(uint8_t* out, uint32_t first, uint32_t count) {
  const std::vector<PresievePattern>& patterns = PresievePatterns();
  constexpr uint32_t Groups = std::size(GroupPrimes);
  const uint8_t* at[Groups];
  uint32_t left[Groups];  // bytes before the pattern wraps
  for (uint32_t g = 0; g < Groups; ++g) {
    const uint32_t offset = first % patterns[g].period;
    at[g] = patterns[g].bytes.data() + offset;
    left[g] = patterns[g].period - offset;
  }
  for (uint32_t done = 0; done < count;) {
    uint32_t n = count - done;
    for (uint32_t g = 0; g < Groups; ++g)
      n = std::min(n, left[g]);
    uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
      uint64_t word, other;
      std::memcpy(&word, at[0] + k, 8);
      for (uint32_t g = 1; g < Groups; ++g) {
        std::memcpy(&other, at[g] + k, 8);
        word &= other;
      }
      std::memcpy(out + done + k, &word, 8);
    }
    for (; k < n; ++k) {
      uint8_t byte = at[0][k];
      for (uint32_t g = 1; g < Groups; ++g)
        byte &= at[g][k];
      out[done + k] = byte;
    }
    done += n;
    for (uint32_t g = 0; g < Groups; ++g) {
      left[g] -= n;
      at[g] += n;
      if (left[g] == 0) {
        at[g] = patterns[g].bytes.data();
        left[g] = patterns[g].period;
      }
    }
  }
}

}  // namespace taravel
