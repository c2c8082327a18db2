// A recursive-descent reader that computes as it reads. Products are
// schoolbook (at most 107 by 107 limbs here), powers by squaring; each step
// checks the limit of the values on the way before the next, so no value
// ever grows past twice that limit.
#include "cli/number_expression.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "veltrum/base_conversion.hpp"
#include "veltrum/decimal.hpp"
#include "veltrum/decimal_text.hpp"

namespace taravel {

using veltrum::Natural;

namespace {

const char kNotANumber[] = "is not a number or expression";
const char kTooLarge[] = "has more than 1024 digits";
const char kTooDeep[] = "nests parentheses and powers more than 64 deep";
static_assert(kMaxNesting == 64, "the message above names the limit");

Natural PowerOfTen(size_t exponent) {
  Natural n = veltrum::FromU64(1);
  for (size_t i = 0; i < exponent; ++i)
    veltrum::MulSmallAdd(n, 10, 0);
  return n;
}

// 10^kMaxNumberDigits, the first number with one digit too many.
const Natural& FirstTooLarge() {
  static const Natural limit = PowerOfTen(kMaxNumberDigits);
  return limit;
}

// The same for the values on the way.
const Natural& FirstTooLargeOnTheWay() {
  static const Natural limit = PowerOfTen(kMaxWayDigits);
  return limit;
}

// Schoolbook product. An empty Natural is zero. a.size() + b.size() limbs always hold the product.
// Row i adds a[i]*b into the limbs from i upward. Its final carry goes to product[i + b.size()],
// which no earlier row has reached yet, so a plain store is enough.
Natural Product(const Natural& a, const Natural& b) {
  if (a.empty() || b.empty()) return {};
  Natural product(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) {
    veltrum::Limb carry = 0;
    for (size_t k = 0; k < b.size(); ++k) {
      const veltrum::Wide p = static_cast<veltrum::Wide>(a[i]) * b[k] + product[i + k] + carry;
      product[i + k] = veltrum::Low(p);
      carry = veltrum::High(p);
    }
    product[i + b.size()] = carry;
  }
  veltrum::Normalize(product);
  return product;
}

// Sign and magnitude. Sum and Term clear the sign whenever the magnitude is zero, so there is
// never a negative zero.
struct Signed {
  bool negative = false;
  Natural magnitude;
};

// subtract flips b's sign; then the larger magnitude decides the result's sign. For 3 - 5: the
// signs differ and 3 < 5, so the magnitude is 5 - 3 = 2 and the sign is b's, which gives -2.
Signed Sum(const Signed& a, const Signed& b, bool subtract) {
  const bool b_negative = b.negative != subtract && !b.magnitude.empty();
  Signed r;
  if (a.negative == b_negative) {
    r.magnitude = veltrum::Add(a.magnitude, b.magnitude);
    r.negative = a.negative;
  } else if (veltrum::Compare(a.magnitude, b.magnitude) >= 0) {
    r.magnitude = veltrum::Sub(a.magnitude, b.magnitude);
    r.negative = a.negative;
  } else {
    r.magnitude = veltrum::Sub(b.magnitude, a.magnitude);
    r.negative = b_negative;
  }
  if (r.magnitude.empty()) r.negative = false;
  return r;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool ReadAll(Signed* value) {
    if (!Expression(value, 0)) return false;
    SkipSpace();
    if (p_ != end_) return Fail(kNotANumber);  // a NUL byte included
    return true;
  }
  const char* reason() const { return reason_; }

 private:
  // Keeps the first reason given, so the innermost failure names the message and later failures on
  // the way out do not replace it.
  bool Fail(const char* reason) {
    if (reason_ == nullptr) reason_ = reason;
    return false;
  }
  // Values on the way must stay below 10^2048. That keeps every operand of Product under 2048
  // digits.
  bool Check(const Signed& v) {
    return veltrum::Compare(v.magnitude, FirstTooLargeOnTheWay()) < 0 || Fail(kTooLarge);
  }
  // The byte at the reading position; a NUL (which no rule takes) at the end.
  char Peek() const { return p_ != end_ ? *p_ : '\0'; }
  void SkipSpace() {
    while (Peek() == ' ' || Peek() == '\t')
      ++p_;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // Left to right: 10-3-2 reads as (10-3)-2 = 5, with each partial sum checked against the limit.
  bool Expression(Signed* value, int depth) {
    if (!Term(value, depth)) return false;
    for (;;) {
      SkipSpace();
      if (Peek() != '+' && Peek() != '-') return true;
      const bool subtract = *p_++ == '-';
      Signed next;
      if (!Term(&next, depth)) return false;
      *value = Sum(*value, next, subtract);
      if (!Check(*value)) return false;
    }
  }

  bool Term(Signed* value, int depth) {
    if (!Power(value, depth)) return false;
    for (;;) {
      SkipSpace();
      if (Peek() != '*') return true;
      ++p_;
      Signed next;
      if (!Power(&next, depth)) return false;
      value->magnitude = Product(value->magnitude, next.magnitude);
      // 0 * -5 gives a zero magnitude, which stays non-negative.
      value->negative = value->negative != next.negative && !value->magnitude.empty();
      if (!Check(*value)) return false;
    }
  }

  // The exponent is read by calling Power again, so powers group from the right. For 2^3^2, 3^2 =
  // 9 is computed first, then 2^9 = 512.
  bool Power(Signed* value, int depth) {
    if (!Atom(value, depth)) return false;
    SkipSpace();
    if (Peek() != '^') return true;
    ++p_;
    // The depth is checked before going deeper, so nesting, and with it the recursion, stays at 64
    // levels at most.
    if (depth + 1 > kMaxNesting) return Fail(kTooDeep);
    Signed exponent;
    if (!Power(&exponent, depth + 1)) return false;
    if (exponent.negative) return Fail("has a negative exponent");
    return Raise(value, exponent.magnitude);
  }

  // value^exponent; a base of 0 or 1 stays small whatever the exponent.
  bool Raise(Signed* value, const Natural& exponent) {
    const bool odd = veltrum::IsOdd(exponent);
    // A magnitude of bit length 0 or 1 is 0 or 1. Here 0^0 gives 1 because an empty exponent is
    // zero, and (-1)^3 keeps its minus sign because the exponent is odd.
    if (veltrum::BitLength(value->magnitude) <= 1) {
      if (exponent.empty()) value->magnitude = veltrum::FromU64(1);
      value->negative = value->negative && odd;
      return true;
    }
    // |base| >= 2: an exponent above log2(10^2048) < 6804 is too large.
    if (veltrum::BitLength(exponent) > 13 || veltrum::ToU64(exponent) > 6804)
      return Fail(kTooLarge);
    const uint64_t e = veltrum::ToU64(exponent);
    Natural result = veltrum::FromU64(1), square = value->magnitude;
    // Square and multiply over the bits of e. For e = 5 (binary 101): at bit 1 the result is b; at
    // bit 2 the square becomes b^2 and is not used; at bit 4 the square becomes b^4 and the result
    // becomes b^5.
    for (uint64_t bit = 1; bit <= e; bit <<= 1) {
      if (bit > 1) {
        square = Product(square, square);
        if (veltrum::Compare(square, FirstTooLargeOnTheWay()) >= 0) return Fail(kTooLarge);
      }
      if ((e & bit) != 0) {
        result = Product(result, square);
        if (veltrum::Compare(result, FirstTooLargeOnTheWay()) >= 0) return Fail(kTooLarge);
      }
    }
    value->magnitude = result;
    value->negative = value->negative && odd;
    return true;
  }

  bool Atom(Signed* value, int depth) {
    SkipSpace();
    if (Peek() == '(') {
      ++p_;
      if (depth + 1 > kMaxNesting) return Fail(kTooDeep);
      if (!Expression(value, depth + 1)) return false;
      SkipSpace();
      if (Peek() != ')') return Fail(kNotANumber);
      ++p_;
      return true;
    }
    if (!Digits(&value->magnitude)) return false;
    value->negative = false;
    if (Peek() != 'e' && Peek() != 'E') return true;
    ++p_;
    Natural exponent;
    if (!Digits(&exponent)) return false;
    // A zero mantissa stays zero whatever its exponent, so 0e2000 is accepted as 0.
    if (value->magnitude.empty()) return true;
    // A nonzero A times 10^2048 has more than 2048 digits, so such an exponent is refused before
    // any multiplying.
    if (veltrum::BitLength(exponent) > 12 || veltrum::ToU64(exponent) >= kMaxWayDigits)
      return Fail(kTooLarge);
    for (uint64_t i = veltrum::ToU64(exponent); i > 0; --i)
      veltrum::MulSmallAdd(value->magnitude, 10, 0);
    return Check(*value);
  }

  // A run of decimal digits; leading zeros do not count toward the limit.
  bool Digits(Natural* n) {
    if (!IsDigit(Peek())) return Fail(kNotANumber);
    while (Peek() == '0')
      ++p_;
    const char* first = p_;
    while (IsDigit(Peek()))
      ++p_;
    if (static_cast<size_t>(p_ - first) > kMaxWayDigits) return Fail(kTooLarge);
    n->clear();
    for (const char* c = first; c < p_; ++c)
      veltrum::MulSmallAdd(*n, 10, static_cast<uint32_t>(*c - '0'));
    return true;
  }

  const char* p_;
  const char* end_;
  const char* reason_ = nullptr;
};

}  // namespace

bool FitsNumberDigits(const Natural& n) {
  return veltrum::Compare(n, FirstTooLarge()) < 0;
}

// Blank text reports "is empty". Any other text is read in full by a Reader, which skips spaces
// itself.
bool EvaluateNumber(std::string_view text, Natural* value, std::string* reason) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    *reason = "is empty";
    return false;
  }
  Reader reader(text);
  Signed result;
  if (!reader.ReadAll(&result)) {
    // "-5": a number that the grammar reads once its minus is taken away.
    Signed magnitude;
    // The grammar has no unary minus. Rereading after a leading minus tells "-5" (is negative)
    // apart from junk. "-0" reads as zero, so it keeps the reader's own reason.
    if (text[first] == '-' && Reader(text.substr(first + 1)).ReadAll(&magnitude) &&
        !magnitude.magnitude.empty()) {
      *reason = "is negative";
      return false;
    }
    *reason = reader.reason();
    return false;
  }
  // A negative result, such as "3-5", is refused here even though values on the way may be
  // negative.
  if (result.negative) {
    *reason = "is negative";
    return false;
  }
  // Values on the way may reach 2048 digits but the result may have only 1024. So "10^1024" is
  // refused while "10^1024-1" passes.
  if (!FitsNumberDigits(result.magnitude)) {
    *reason = kTooLarge;
    return false;
  }
  *value = std::move(result.magnitude);
  return true;
}

std::string DecimalText(const Natural& n) {
  veltrum::Decimal d;
  d.words = veltrum::ToDecimalWords(n);
  return veltrum::PlainText(d);
}

}  // namespace taravel
