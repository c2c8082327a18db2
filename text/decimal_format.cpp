// Decimal text of 32-bit numbers: SplitLimbs, the table of digit writers,
// WriteNumber and FormatThousands (see decimal_format.h).
#include "text/decimal_format.h"

#include <cstring>

#include "engine/engine_tables.h"
#include "engine/upper_bound.h"

namespace taravel {

uint32_t DecimalLimbs[4];

namespace {

// Four groups of three digits at 0-2, 4-6, 8-10, 12-14; commas and the
// terminator are never rewritten.
char ThousandsTemplate[16] = "000,000,000,000";

}  // namespace

void SplitLimbs(uint32_t value, uint32_t base) {
  DecimalLimbs[0] = DecimalLimbs[1] = DecimalLimbs[2] = DecimalLimbs[3] = 0;
  uint32_t* limb = DecimalLimbs;
  while (value >= base) {
    *limb++ = value % base;
    value /= base;
  }
  *limb = value;
}

const DigitWriter DigitWriters[11] = {
    nullptr,        WriteDigits<1>, WriteDigits<2>, WriteDigits<3>, WriteDigits<4>, WriteDigits<5>,
    WriteDigits<6>, WriteDigits<7>, WriteDigits<8>, WriteDigits<9>, WriteDigits<10>};

uint32_t DigitCount(uint32_t value) {
  return CountNotAbove(Pow10, Pow10 + 10, value);
}

void WriteNumber(uint32_t value, char*& cursor) {
  SplitLimbs(value, 10000);
  DigitWriters[DigitCount(value)](&cursor);
}

const char* FormatThousands(uint32_t value) {
  const uint32_t digits = value < 10 ? 1 : DigitCount(value);
  const uint32_t length = (4 * digits - 1) / 3;
  const uint32_t s = 15 - length;
  SplitLimbs(value, 1000);
  for (uint32_t k = 0; k < 4; ++k) {
    std::memcpy(ThousandsTemplate + 12 - 4 * k, DigitQuads[DecimalLimbs[k]] + 1, 3);
    if (12 - 4 * k <= s) break;
  }
  return ThousandsTemplate + s;
}

}  // namespace taravel
