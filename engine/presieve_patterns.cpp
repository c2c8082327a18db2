// The pre-sieved patterns of the primes 7 to 167 (see presieve_patterns.h).
#include "engine/presieve_patterns.h"

#include <algorithm>
#include <cstring>

#include "engine/packed_wheel.h"

namespace taravel {

namespace {

// Groups whose periods stay below 300,000 bytes; the first four primes
// share one period of 17017 bytes, the later ones go in pairs.
constexpr uint32_t GroupPrimes[][4] = {
    {7, 11, 13, 17},  {19, 23, 29, 0}, {31, 37, 41, 0}, {43, 47, 0, 0},   {53, 59, 0, 0},
    {61, 67, 0, 0},   {71, 73, 0, 0},  {79, 83, 0, 0},  {89, 97, 0, 0},   {101, 103, 0, 0},
    {107, 109, 0, 0}, {113, 127, 0, 0}, {131, 137, 0, 0}, {139, 149, 0, 0}, {151, 157, 0, 0},
    {163, 167, 0, 0}};

PresievePattern BuildPattern(const uint32_t* primes) {
  PresievePattern pattern{1, {}};
  for (int k = 0; k < 4 && primes[k] != 0; ++k)
    pattern.period *= primes[k];
  pattern.bytes.assign(pattern.period, 0xff);
  for (uint32_t b = 0; b < pattern.period; ++b)
    for (uint32_t j = 0; j < 8; ++j) {
      const uint64_t n = PackedNumber(b, j);
      for (int k = 0; k < 4 && primes[k] != 0; ++k)
        if (n % primes[k] == 0) pattern.bytes[b] &= static_cast<uint8_t>(~(1u << j));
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

void ApplyPresieve(uint8_t* out, uint32_t first, uint32_t count) {
  const std::vector<PresievePattern>& patterns = PresievePatterns();
  bool copied = false;
  for (const PresievePattern& pattern : patterns) {
    uint32_t at = first % pattern.period;
    const uint8_t* const bytes = pattern.bytes.data();
    for (uint32_t done = 0; done < count;) {
      const uint32_t n = std::min(count - done, pattern.period - at);
      if (!copied) {
        std::memcpy(out + done, bytes + at, n);
      } else {
        uint8_t* const o = out + done;
        const uint8_t* const p = bytes + at;
        for (uint32_t k = 0; k < n; ++k)
          o[k] &= p[k];
      }
      done += n;
      at = 0;
    }
    copied = true;
  }
}

}  // namespace taravel
