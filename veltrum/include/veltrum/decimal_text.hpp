// Decimal integers to and from text.
#pragma once
#include <string>

#include "veltrum/decimal.hpp"

namespace veltrum {

// Reads an optional sign and digits, with runs of spaces, tabs, line breaks
// or commas allowed before the sign and between digits; stops at any other
// character or at the NUL. No digit: 0. Linear, never reads past the NUL.
Decimal ParseDecimal(const char* text);

// Plain digits, '-' when negative.
std::string PlainText(const Decimal& d);
// Groups of five digits counted from the least significant one, separated by
// a space, five groups to a line, lines joined by "\r\n"; '-' when negative.
// 25 digits take 29 characters, which fit the width of the number window.
std::string GroupedText(const Decimal& d);
// "+123", "-123" or "0".
std::string SignedText(const Decimal& d);

}  // namespace veltrum
