// Remainders of big numbers by a 32-bit modulus m. With 128-bit products a
// precomputed reciprocal floor(2^64 / m) replaces each division by a
// multiply-high and at most two corrections (Barrett); elsewhere plain
// 64-bit division.
#pragma once
#include <cstdint>

#include "natural.h"

namespace veltrum {

class SmallModulus {
 public:
  explicit SmallModulus(uint32_t m);
  uint32_t Value() const { return m_; }
  // x mod m for x < m * 2^32.
  uint32_t Reduce(uint64_t x) const;
  // a mod m.
  uint32_t Of(const Natural& a) const;

 private:
  uint32_t m_;
  uint64_t reciprocal_;
};

}  // namespace veltrum
