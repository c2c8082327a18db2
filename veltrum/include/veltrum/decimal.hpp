// Signed integers in base 10^9 (little-endian uint32 "digit words" without
// high zero words; 0 is the empty vector with a clear sign flag). Digit
// counts, decimal shifts and text are linear in this form, and the
// large-number window moves a 1024-digit number by a delta with a sum here
// instead of a full base conversion.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrum {

constexpr uint32_t kDecimalBase = 1000000000;
constexpr int kDecimalWordDigits = 9;

struct Decimal {
  bool negative = false;
  std::vector<uint32_t> words;
};

void Normalize(Decimal& d);
// Decimal digits of |d|; 1 for 0.
size_t DigitCount(const Decimal& d);
// Drops the `count` lowest digits of |d| (truncation toward zero).
void DropLowDigits(Decimal& d, size_t count);
Decimal Sum(const Decimal& a, const Decimal& b);

}  // namespace veltrum
