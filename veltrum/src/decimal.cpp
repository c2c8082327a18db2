// Signed base-10^9 arithmetic: digit count, decimal right shift, sum.
#include "veltrum/decimal.hpp"

#include <algorithm>

namespace veltrum {

namespace {

// kPow10[i] is 10^i for i from 0 to 9.
constexpr uint32_t kPow10[kDecimalWordDigits + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Both operands must be normalized, with no high zero words, so that the longer one is the larger.
int CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// The extra word takes the last carry and Normalize drops it when it is zero; s is at most 2 (10^9
// - 1) + 1, which fits in 32 bits.
std::vector<uint32_t> AddMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<uint32_t> sum(std::max(a.size(), b.size()) + 1);
  uint32_t carry = 0;
  for (size_t i = 0; i < sum.size(); ++i) {
    uint32_t s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    carry = s >= kDecimalBase ? 1 : 0;
    sum[i] = s - carry * kDecimalBase;
  }
  return sum;
}

// a - b for |a| >= |b|.
std::vector<uint32_t> SubMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<uint32_t> diff(a.size());
  uint32_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // bi reaches at most 10^9, so a[i] + 10^9 - bi never wraps.
    uint32_t bi = (i < b.size() ? b[i] : 0) + borrow;
    borrow = a[i] < bi ? 1 : 0;
    diff[i] = a[i] + borrow * kDecimalBase - bi;
  }
  return diff;
}

}  // namespace

// Zero is the empty vector and is made nonnegative, so no negative zero survives.
void Normalize(Decimal& d) {
  while (!d.words.empty() && d.words.back() == 0)
    d.words.pop_back();
  if (d.words.empty()) d.negative = false;
}

// Zero counts as one digit; otherwise nine per lower word plus the top word's digits: words {5,
// 123} give 9 + 3 = 12.
size_t DigitCount(const Decimal& d) {
  if (d.words.empty()) return 1;
  size_t digits = (d.words.size() - 1) * kDecimalWordDigits;
  for (uint32_t top = d.words.back(); top != 0; top /= 10)
    ++digits;
  return digits;
}

// Truncates the magnitude and keeps the sign unless the result is zero: count 11 drops one word,
// then divides by 100.
void DropLowDigits(Decimal& d, size_t count) {
  size_t words = count / kDecimalWordDigits;
  uint32_t divisor = kPow10[count % kDecimalWordDigits];
  if (words >= d.words.size()) {
    d.words.clear();
  } else {
    d.words.erase(d.words.begin(), d.words.begin() + static_cast<std::ptrdiff_t>(words));
    uint64_t rem = 0;
    for (size_t i = d.words.size(); i-- > 0;) {  // divide by 10^(count mod 9)
      // rem is below divisor, at most 10^8, so part stays under 10^17 + 10^9.
      uint64_t part = rem * kDecimalBase + d.words[i];
      d.words[i] = static_cast<uint32_t>(part / divisor);
      rem = part % divisor;
    }
  }
  Normalize(d);
}

// With different signs the smaller magnitude is taken from the larger, which lends its sign: -5 +
// 3 gives -2, and 5 + -5 gives positive zero.
Decimal Sum(const Decimal& a, const Decimal& b) {
  Decimal r;
  if (a.negative == b.negative) {
    r.words = AddMagnitude(a.words, b.words);
    r.negative = a.negative;
  } else if (CompareMagnitude(a.words, b.words) >= 0) {
    r.words = SubMagnitude(a.words, b.words);
    r.negative = a.negative;
  } else {
    r.words = SubMagnitude(b.words, a.words);
    r.negative = b.negative;
  }
  Normalize(r);
  return r;
}

}  // namespace veltrum
