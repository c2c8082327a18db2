// Parsing and the three text layouts.
#include "veltrum/decimal_text.hpp"

#include <algorithm>

namespace veltrum {

namespace {

// Whitespace and commas are allowed around the sign and between digits.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Digits(const Decimal& d) {
  // Lower words are padded to nine digits and the top word is not.
  if (d.words.empty()) return "0";
  std::string text = std::to_string(d.words.back());
  for (size_t i = d.words.size() - 1; i-- > 0;) {
    std::string word = std::to_string(d.words[i]);
    text.append(kDecimalWordDigits - word.size(), '0');
    text += word;
  }
  return text;
}

}  // namespace

// Null or digitless text gives zero, and parsing stops at the first character that is neither
// digit nor separator: "-12,345x9" gives -12345; leading zeros vanish and "-0" gives positive
// zero.
Decimal ParseDecimal(const char* text) {
  Decimal d;
  if (text == nullptr) return d;
  const char* p = text;
  while (IsSeparator(*p))
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
    while (IsSeparator(*p))
      ++p;
  }
  std::string digits;
  for (; *p != '\0'; ++p) {
    if (IsDigit(*p)) {
      digits += *p;
    } else if (!IsSeparator(*p)) {
      break;
    }
  }
  // Words of nine digits from the least significant end.
  size_t end = digits.size();
  while (end > 0) {
    // Eleven digits "12345678901" give the word 345678901 first, then 12.
    size_t begin = end >= kDecimalWordDigits ? end - kDecimalWordDigits : 0;
    uint32_t word = 0;
    for (size_t i = begin; i < end; ++i)
      word = word * 10 + static_cast<uint32_t>(digits[i] - '0');
    d.words.push_back(word);
    end = begin;
  }
  d.negative = negative;
  Normalize(d);
  return d;
}

std::string PlainText(const Decimal& d) {
  std::string text = d.negative ? "-" : "";
  text += Digits(d);
  return text;
}

// Groups of five count from the right, so only the leading group can be shorter: 12 digits give
// "12 34567 89012"; a line break follows each group with a multiple of five groups after it, so
// lines end aligned to the last digit.
std::string GroupedText(const Decimal& d) {
  constexpr size_t kGroup = 5, kGroupsPerLine = 5;
  std::string digits = Digits(d), text = d.negative ? "-" : "";
  size_t groups = (digits.size() + kGroup - 1) / kGroup;
  size_t first = digits.size() - (groups - 1) * kGroup;  // digits of the leading group
  size_t pos = 0;
  for (size_t g = groups; g-- > 0;) {  // g groups follow this one
    size_t len = pos == 0 ? first : kGroup;
    text.append(digits, pos, len);
    pos += len;
    if (g == 0) break;
    text += g % kGroupsPerLine == 0 ? "\r\n" : " ";
  }
  return text;
}

// Zero carries no sign; every other value shows + or -.
std::string SignedText(const Decimal& d) {
  if (d.words.empty()) return "0";
  std::string text = d.negative ? "-" : "+";
  text += Digits(d);
  return text;
}

}  // namespace veltrum
