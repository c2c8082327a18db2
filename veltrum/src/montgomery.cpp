// Montgomery multiplication, squaring and REDC on fixed-size limb arrays.
#include "montgomery.h"

#include <utility>

namespace veltrum {

namespace {

// -1 / n mod 2^w by Newton's iteration: each step doubles the correct bits.
Limb NegativeInverse(Limb n) {
  Limb x = n;  // correct to 3 bits for odd n
  for (int i = 0; i < 6; ++i)
    x *= 2 - n * x;
  return static_cast<Limb>(0) - x;
}

// a = 2a mod n on k limbs, a < n.
void DoubleMod(Limb* a, const Limb* n, size_t k) {
  Limb carry = 0;
  for (size_t i = 0; i < k; ++i) {
    Limb next = a[i] >> (kLimbBits - 1);
    a[i] = a[i] << 1 | carry;
    carry = next;
  }
  bool ge = carry != 0;
  if (!ge) {
    ge = true;
    for (size_t i = k; i-- > 0;) {
      if (a[i] != n[i]) {
        ge = a[i] > n[i];
        break;
      }
    }
  }
  if (ge) {
    Limb borrow = 0;
    for (size_t i = 0; i < k; ++i) {
      Wide d = static_cast<Wide>(a[i]) - n[i] - borrow;
      a[i] = Low(d);
      borrow = High(d) != 0 ? 1 : 0;
    }
  }
}

}  // namespace

Montgomery::Montgomery(const Natural& n)
    : k_(n.size()), n_(n), ninv_(NegativeInverse(n[0])), m_(n.size()), scratch_(n.size()) {
  // R mod n: start at 2^(bits-1) < n and double up to 2^(k w).
  size_t bits = BitLength(n);
  one_.assign(k_, 0);
  one_[(bits - 1) / kLimbBits] = static_cast<Limb>(1) << ((bits - 1) % kLimbBits);
  for (size_t i = bits - 1; i < k_ * kLimbBits; ++i)
    DoubleMod(one_.data(), n_.data(), k_);
}

Montgomery::Residue Montgomery::MinusOne() const {
  Residue r;
  Sub(r, Zero(), one_);
  return r;
}

bool Montgomery::IsZero(const Residue& a) {
  for (Limb limb : a) {
    if (limb != 0) return false;
  }
  return true;
}

bool Montgomery::GreaterOrEqualN(const Limb* a) const {
  for (size_t i = k_; i-- > 0;) {
    if (a[i] != n_[i]) return a[i] > n_[i];
  }
  return true;
}

void Montgomery::SubN(Limb* a) const {
  Limb borrow = 0;
  for (size_t i = 0; i < k_; ++i) {
    Wide d = static_cast<Wide>(a[i]) - n_[i] - borrow;
    a[i] = Low(d);
    borrow = High(d) != 0 ? 1 : 0;
  }
}

// Product scanning: column c of the double-length product (the sum of the
// a_i b_j with i + j = c) and of the reduction m * n is summed into a
// three-limb accumulator before the next column starts, so nothing of the
// product is stored. Below column k each column ends by choosing m_c so
// that its low limb becomes 0; from column k on the low limb is a limb of
// the result, (a b + m n) / R < 2n.
void Montgomery::Mul(Residue& r, const Residue& a, const Residue& b) const {
  const size_t k = k_;
  Limb* m = m_.data();
  Limb* out = scratch_.data();
  Accumulator acc;
  for (size_t c = 0; c + 1 < 2 * k; ++c) {
    const size_t first = c < k ? 0 : c - k + 1, end = c < k ? c + 1 : k;
    acc.AddProducts(a.data(), b.data(), c, first, end);
    ReduceColumn(acc, c, first, m, out);
  }
  Finish(r, acc);
}

// The square's column c: the products a_i a_(c-i) with i < c - i once,
// doubled, plus a_(c/2)^2 for even c; 1.5 k^2 word products in all.
void Montgomery::Sqr(Residue& r, const Residue& a) const {
  const size_t k = k_;
  Limb* m = m_.data();
  Limb* out = scratch_.data();
  Accumulator acc;
  for (size_t c = 0; c + 1 < 2 * k; ++c) {
    const size_t first = c < k ? 0 : c - k + 1;
    Accumulator cross;
    cross.AddProducts(a.data(), a.data(), c, first, (c + 1) / 2);
    acc.AddDoubled(cross);
    if (c % 2 == 0) acc.Add(a[c / 2], a[c / 2]);
    ReduceColumn(acc, c, first, m, out);
  }
  Finish(r, acc);
}

// Adds the column's products m_i n_(c-i) of the known multipliers; below
// column k picks m_c, else emits a result limb; then moves to the next column.
inline void Montgomery::ReduceColumn(Accumulator& acc, size_t c, size_t first, Limb* m,
                                     Limb* out) const {
  const size_t k = k_;
  const Limb* n = n_.data();
  acc.AddProducts(m, n, c, first, c < k ? c : k);
  if (c < k) {
    m[c] = acc.Bottom() * ninv_;
    acc.Add(m[c], n[0]);
  } else {
    out[c - k] = acc.Bottom();
  }
  acc.Shift();
}

void Montgomery::Finish(Residue& r, const Accumulator& acc) const {
  const size_t k = k_;
  Limb* out = scratch_.data();
  out[k - 1] = acc.Bottom();
  if (acc.Middle() != 0 || GreaterOrEqualN(out)) SubN(out);
  r.assign(out, out + k);
}

void Montgomery::MulSmall(Residue& r, const Residue& a, long long value) const {
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  Residue result = Zero(), power = a;  // power = a * 2^i
  for (; magnitude != 0; magnitude >>= 1) {
    if (magnitude & 1) Add(result, result, power);
    if (magnitude > 1) Double(power);
  }
  if (value < 0) Sub(result, Zero(), result);
  r = std::move(result);
}

void Montgomery::Double(Residue& a) const {
  DoubleMod(a.data(), n_.data(), k_);
}

void Montgomery::Half(Residue& a) const {
  Limb carry = 0;
  if (a[0] & 1) {  // a + n is even; its carry becomes the new top bit
    for (size_t i = 0; i < k_; ++i) {
      Wide s = static_cast<Wide>(a[i]) + n_[i] + carry;
      a[i] = Low(s);
      carry = High(s);
    }
  }
  for (size_t i = 0; i < k_; ++i) {
    Limb next = i + 1 < k_ ? a[i + 1] << (kLimbBits - 1) : carry << (kLimbBits - 1);
    a[i] = a[i] >> 1 | next;
  }
}

void Montgomery::Add(Residue& r, const Residue& a, const Residue& b) const {
  r.resize(k_);
  Limb carry = 0;
  for (size_t i = 0; i < k_; ++i) {
    Wide s = static_cast<Wide>(a[i]) + b[i] + carry;
    r[i] = Low(s);
    carry = High(s);
  }
  if (carry != 0 || GreaterOrEqualN(r.data())) SubN(r.data());
}

void Montgomery::Sub(Residue& r, const Residue& a, const Residue& b) const {
  r.resize(k_);
  Limb borrow = 0;
  for (size_t i = 0; i < k_; ++i) {
    Wide d = static_cast<Wide>(a[i]) - b[i] - borrow;
    r[i] = Low(d);
    borrow = High(d) != 0 ? 1 : 0;
  }
  if (borrow != 0) {
    Limb carry = 0;
    for (size_t i = 0; i < k_; ++i) {
      Wide s = static_cast<Wide>(r[i]) + n_[i] + carry;
      r[i] = Low(s);
      carry = High(s);
    }
  }
}

}  // namespace veltrum
