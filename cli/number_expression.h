// The numbers of the large-number commands as people write them:
//
//   expression := term (('+' | '-') term)*
//   term       := power ('*' power)*
//   power      := atom ('^' power)?          (right to left: 2^3^2 = 2^9)
//   atom       := number | '(' expression ')'
//   number     := digits (('e' | 'E') digits)?   (AeB = A * 10^B)
//
// with spaces or tabs allowed between the parts. "10^1023+12345",
// "2^3401-1", "1e100", "10^1024-1", "(2^61-1)*(2^89-1)". The result is an
// integer of at most kMaxNumberDigits decimal digits, the numbers and
// values on the way have at most kMaxWayDigits: a larger one is refused,
// never cut. Values on the way may be negative; the result may not.
// Parentheses and powers nest at most kMaxNesting deep.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "veltrum/natural.hpp"

namespace taravel {

// The largest numbers of the large-number window, and of these commands.
constexpr size_t kMaxNumberDigits = 1024;
constexpr size_t kMaxWayDigits = 2 * kMaxNumberDigits;
constexpr int kMaxNesting = 64;

// Whether n has at most kMaxNumberDigits decimal digits.
bool FitsNumberDigits(const veltrum::Natural& n);

// Reads the whole text; any byte that no rule takes (a NUL included) makes
// it no number. On failure, `reason` says why in a few words, for a
// message that names the argument: "is empty", "is not a number or
// expression", "has more than 1024 digits", "is negative", "nests
// parentheses and powers more than 64 deep".
bool EvaluateNumber(std::string_view text, veltrum::Natural* value, std::string* reason);

// Plain decimal digits ("0" for 0).
std::string DecimalText(const veltrum::Natural& n);

}  // namespace taravel
