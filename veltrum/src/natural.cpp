// Linear-time operations on non-negative limb vectors.
#include "veltrum/natural.hpp"

#include <algorithm>

#include "veltrum/limb_ops.hpp"

namespace veltrum {

// Strips high zero limbs, so zero becomes the empty vector; IsZero, Compare (which compares sizes
// first) and BitLength all rely on this form.
void Normalize(Natural& a) {
  while (!a.empty() && a.back() == 0)
    a.pop_back();
}

Natural FromU64(uint64_t value) {
  Natural a;
  while (value != 0) {
    a.push_back(static_cast<Limb>(value));
    // On 64-bit limbs one limb takes the whole value; on 32-bit limbs it takes two. The % 64 keeps
    // the shift count below 64 even where the other branch is taken.
    value = kLimbBits >= 64 ? 0 : value >> (kLimbBits % 64);
  }
  return a;
}

uint64_t ToU64(const Natural& a) {
  uint64_t value = 0;
  // Reads at most 64 / kLimbBits low limbs, so any higher limbs are dropped and the result is a
  // mod 2^64.
  for (size_t i = std::min<size_t>(a.size(), 64 / kLimbBits); i-- > 0;) {
    value = (kLimbBits >= 64 ? 0 : value << (kLimbBits % 64)) | a[i];
  }
  return value;
}

bool IsZero(const Natural& a) {
  return a.empty();
}
bool IsOdd(const Natural& a) {
  return !a.empty() && (a[0] & 1) != 0;
}

// Assumes both operands are normalized; otherwise a high zero limb would make the shorter number
// count as smaller.
int Compare(const Natural& a, const Natural& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

size_t BitLength(const Natural& a) {
  if (a.empty()) return 0;
  size_t bits = (a.size() - 1) * kLimbBits;
  for (Limb top = a.back(); top != 0; top >>= 1)
    ++bits;
  return bits;
}

bool TestBit(const Natural& a, size_t bit) {
  size_t index = bit / kLimbBits;
  return index < a.size() && ((a[index] >> (bit % kLimbBits)) & 1) != 0;
}

Natural Add(const Natural& a, const Natural& b) {
  const Natural& longer = a.size() >= b.size() ? a : b;
  const Natural& shorter = a.size() >= b.size() ? b : a;
  // One limb more than the longer operand holds the final carry; Normalize drops it when it is
  // zero.
  Natural sum(longer.size() + 1);
  const size_t k = shorter.size(), rest = longer.size() - k;
  const Limb carry = AddN(sum.data(), longer.data(), shorter.data(), k);
  sum[longer.size()] = AddCarry(sum.data() + k, longer.data() + k, rest, carry);
  Normalize(sum);
  return sum;
}

// Requires a >= b; the final borrow is discarded.
Natural Sub(const Natural& a, const Natural& b) {
  Natural diff(a.size());
  const size_t k = std::min(a.size(), b.size());  // b's limbs past a's are 0, as a >= b
  const Limb borrow = SubN(diff.data(), a.data(), b.data(), k);
  SubBorrow(diff.data() + k, a.data() + k, a.size() - k, borrow);
  Normalize(diff);
  return diff;
}

void AddSmall(Natural& a, uint32_t b) {
  Limb carry = b;
  for (size_t i = 0; i < a.size() && carry != 0; ++i) {
    a[i] += carry;
    // After the wrapping add, a[i] < carry exactly when the sum overflowed the limb.
    carry = a[i] < carry ? 1 : 0;
  }
  if (carry != 0) a.push_back(carry);
}

void SubSmall(Natural& a, uint32_t b) {
  Limb borrow = b;
  for (size_t i = 0; i < a.size() && borrow != 0; ++i) {
    Limb old = a[i];
    a[i] -= borrow;
    borrow = old < borrow ? 1 : 0;
  }
  Normalize(a);
}

void MulSmallAdd(Natural& a, uint32_t m, uint32_t add) {
  Limb carry = add;
  for (Limb& limb : a) {
    Wide p = static_cast<Wide>(limb) * m + carry;
    limb = Low(p);
    carry = High(p);
  }
  // Normalize covers m = 0, which leaves only zero limbs.
  if (carry != 0) a.push_back(carry);
  Normalize(a);
}

// Limbs are divided in 32-bit halves so that every partial dividend fits in
// 64 bits on either limb width.
uint32_t DivSmall(Natural& a, uint32_t d) {
  // rem stays below d < 2^32, so rem << 32 plus a 32-bit half fits in 64 bits. With 64-bit limbs
  // each limb takes two steps (shift 32, then 0); with 32-bit limbs it takes one. d must be
  // nonzero.
  uint64_t rem = 0;
  for (size_t i = a.size(); i-- > 0;) {
    Limb q = 0;
    for (int shift = kLimbBits - 32; shift >= 0; shift -= 32) {
      uint64_t part = rem << 32 | static_cast<uint32_t>(a[i] >> shift);
      q |= static_cast<Limb>(part / d) << shift;
      rem = part % d;
    }
    a[i] = q;
  }
  Normalize(a);
  return static_cast<uint32_t>(rem);
}

uint32_t ModSmall(const Natural& a, uint32_t d) {
  uint64_t rem = 0;
  for (size_t i = a.size(); i-- > 0;) {
    for (int shift = kLimbBits - 32; shift >= 0; shift -= 32) {
      rem = (rem << 32 | static_cast<uint32_t>(a[i] >> shift)) % d;
    }
  }
  return static_cast<uint32_t>(rem);
}

void ShiftRight(Natural& a, size_t bits) {
  size_t limbs = bits / kLimbBits;
  int rest = static_cast<int>(bits % kLimbBits);
  if (limbs >= a.size()) {
    a.clear();
    return;
  }
  a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(limbs));
  // Skipped when rest is 0, because a shift by kLimbBits would be undefined.
  if (rest != 0) {
    for (size_t i = 0; i < a.size(); ++i) {
      Limb next = i + 1 < a.size() ? a[i + 1] << (kLimbBits - rest) : 0;
      a[i] = a[i] >> rest | next;
    }
  }
  Normalize(a);
}

Natural Isqrt(const Natural& a) {
  Natural rem = a, root, bit;
  if (a.empty()) return root;
  // bit starts at the largest power of four not above a. For a = 10: top = 2, so bit = 4. The
  // first pass gives rem 6 and root 4; the second, with bit 1, gives trial 5, root 2, then rem 1
  // and root 3 = floor(sqrt 10).
  size_t top = (BitLength(a) - 1) & ~static_cast<size_t>(1);
  bit.assign(top / kLimbBits + 1, 0);
  bit[top / kLimbBits] = static_cast<Limb>(1) << (top % kLimbBits);
  for (;;) {
    Natural trial = Add(root, bit);
    ShiftRight(root, 1);
    if (Compare(rem, trial) >= 0) {
      rem = Sub(rem, trial);
      root = Add(root, bit);
    }
    // bit is always a power of four, so this stops after the pass with bit = 1.
    if (TestBit(bit, 0) || TestBit(bit, 1)) break;
    ShiftRight(bit, 2);
  }
  return root;
}

}  // namespace veltrum
