// Unsigned 32-bit numbers to decimal text without a division per digit.
//
// A number is split into base-10000 limbs (DecimalLimbs, least significant
// first); each limb is written as ready-made characters of DigitQuads. The
// writer for d digits, WriteDigits<d>, copies at most three pieces and does no
// arithmetic. FormatThousands groups digits by three with commas.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/engine_tables.h"

namespace taravel {

// Shared scratch of SplitLimbs, WriteNumber, FormatThousands and the listing
// renderer: every one of them overwrites it.
extern uint32_t DecimalLimbs[4];

// Sets the four limbs to value in base `base`, least significant first.
void SplitLimbs(uint32_t value, uint32_t base);

// Writes the d low-order digits of the number in DecimalLimbs (base 10000)
// at *cursor, most significant first, and advances *cursor by d.
// The writers of 1 to 10 digits are the instances WriteDigits<1> to
// WriteDigits<10> of one template.
template <int Digits>
inline void WriteDigits(char** cursor);
using DigitWriter = void (*)(char** cursor);

// Entry d is the writer of d digits, WriteDigits<d>; entry 0 is empty.
extern const DigitWriter DigitWriters[11];

// Number of decimal digits of value >= 1 (0 for value 0).
uint32_t DigitCount(uint32_t value);

// Writes value >= 1 in plain decimal at cursor and advances the cursor past
// the last digit. No terminator.
void WriteNumber(uint32_t value, char*& cursor);

// value with a comma between groups of three digits ("4,294,967,295"). The
// text lives in one process-wide buffer: it stays valid until the next call,
// which rewrites the groups its own result covers (a pointer kept from an
// earlier call then shows a mix of both numbers).
const char* FormatThousands(uint32_t value);

namespace detail {
// Copies the last n characters of the digit quad of value.
template <int N>
inline void CopyQuadTail(char*& out, uint32_t value) {
  std::memcpy(out, DigitQuads[value] + (4 - N), N);
  out += N;
}
}  // namespace detail

// The d low-order digits of the base-10000 number l2 l1 l0 at out; returns
// the position after them.
template <int Digits>
inline char* WriteLimbDigits(char* out, uint32_t l0, uint32_t l1, uint32_t l2) {
  static_assert(Digits >= 1 && Digits <= 10);
  constexpr int top = (Digits - 1) % 4 + 1;  // digits of the most significant limb
  constexpr int limbs = (Digits + 3) / 4;
  if constexpr (limbs == 3) detail::CopyQuadTail<top>(out, l2);
  if constexpr (limbs >= 2) detail::CopyQuadTail<limbs == 2 ? top : 4>(out, l1);
  detail::CopyQuadTail<limbs == 1 ? top : 4>(out, l0);
  return out;
}

template <int Digits>
inline void WriteDigits(char** cursor) {
  *cursor = WriteLimbDigits<Digits>(*cursor, DecimalLimbs[0], DecimalLimbs[1], DecimalLimbs[2]);
}

}  // namespace taravel
