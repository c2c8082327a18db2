// Montgomery multiplication, squaring and REDC on fixed-size limb arrays.
#include "montgomery.h"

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
    : k_(n.size()), n_(n), ninv_(NegativeInverse(n[0])), scratch_(2 * n.size() + 1) {
  // R mod n: start at 2^(bits-1) < n and double up to 2^(k w).
  size_t bits = BitLength(n);
  one_.assign(k_, 0);
  one_[(bits - 1) / kLimbBits] = static_cast<Limb>(1) << ((bits - 1) % kLimbBits);
  for (size_t i = bits - 1; i < k_ * kLimbBits; ++i)
    DoubleMod(one_.data(), n_.data(), k_);
}

const Montgomery::Residue& Montgomery::RSquared() const {
  if (r2_.empty()) {
    r2_ = one_;
    for (size_t i = 0; i < k_ * kLimbBits; ++i)
      DoubleMod(r2_.data(), n_.data(), k_);
  }
  return r2_;
}

Montgomery::Residue Montgomery::MinusOne() const {
  Residue r;
  Sub(r, Zero(), one_);
  return r;
}

Montgomery::Residue Montgomery::From(const Natural& x) const {
  Residue plain(k_, 0);
  for (size_t i = 0; i < x.size() && i < k_; ++i)
    plain[i] = x[i];
  Residue r;
  Mul(r, plain, RSquared());
  return r;
}

Montgomery::Residue Montgomery::FromSigned(long long value) const {
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  Residue r = From(FromU64(magnitude));
  if (value < 0) Sub(r, Zero(), r);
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

// REDC: for each low limb add m * n so that it becomes 0 (m = t_i * ninv),
// carrying into the next limb up; the carry out of the top of each pass is
// kept in `top` and enters one position higher on the next pass. Rows go in
// pairs: the second multiplier needs only the first two limbs of the first
// row, and then both rows share one pass over t, halving its loads and
// stores. The result < 2n.
void Montgomery::Reduce(Residue& r) const {
  Limb* t = scratch_.data();
  const Limb* n = n_.data();
  const size_t k = k_;
  Limb top = 0;
  size_t i = 0;
  for (; i + 1 < k; i += 2) {
    Limb* row = t + i;
    const Limb m0 = row[0] * ninv_;
    Limb c0 = High(static_cast<Wide>(m0) * n[0] + row[0]);
    Wide p = static_cast<Wide>(m0) * n[1] + row[1] + c0;
    row[1] = Low(p);
    c0 = High(p);
    const Limb m1 = row[1] * ninv_;
    Limb c1 = High(static_cast<Wide>(m1) * n[0] + row[1]);
    for (size_t j = 2; j < k; ++j) {
      Wide a = static_cast<Wide>(m0) * n[j] + row[j] + c0;
      c0 = High(a);
      Wide b = static_cast<Wide>(m1) * n[j - 1] + Low(a) + c1;
      c1 = High(b);
      row[j] = Low(b);
    }
    Wide a = static_cast<Wide>(row[k]) + c0 + top;
    Wide b = static_cast<Wide>(m1) * n[k - 1] + Low(a) + c1;
    row[k] = Low(b);
    Wide s = static_cast<Wide>(row[k + 1]) + High(a) + High(b);
    row[k + 1] = Low(s);
    top = High(s);
  }
  if (i < k) {  // odd k: one last single row
    Limb* row = t + i;
    Limb m = row[0] * ninv_;
    Limb carry = 0;
    for (size_t j = 0; j < k; ++j) {
      Wide p = static_cast<Wide>(m) * n[j] + row[j] + carry;
      row[j] = Low(p);
      carry = High(p);
    }
    Wide s = static_cast<Wide>(row[k]) + carry + top;
    row[k] = Low(s);
    top = High(s);
  }
  if (top != 0 || GreaterOrEqualN(t + k)) SubN(t + k);
  r.assign(t + k, t + 2 * k);
}

void Montgomery::Mul(Residue& r, const Residue& a, const Residue& b) const {
  Limb* t = scratch_.data();
  const size_t k = k_;
  for (size_t i = 0; i < 2 * k; ++i)
    t[i] = 0;
  for (size_t i = 0; i < k; ++i) {
    Limb ai = a[i];
    Limb carry = 0;
    Limb* row = t + i;
    for (size_t j = 0; j < k; ++j) {
      Wide p = static_cast<Wide>(ai) * b[j] + row[j] + carry;
      row[j] = Low(p);
      carry = High(p);
    }
    row[k] = carry;
  }
  Reduce(r);
}

// Square: the products a_i a_j (i < j) once, doubled by a shift, plus the
// diagonal squares.
void Montgomery::Sqr(Residue& r, const Residue& a) const {
  Limb* t = scratch_.data();
  const size_t k = k_;
  for (size_t i = 0; i < 2 * k; ++i)
    t[i] = 0;
  for (size_t i = 0; i + 1 < k; ++i) {
    Limb ai = a[i];
    Limb carry = 0;
    Limb* row = t + i;
    for (size_t j = i + 1; j < k; ++j) {
      Wide p = static_cast<Wide>(ai) * a[j] + row[j] + carry;
      row[j] = Low(p);
      carry = High(p);
    }
    row[k] = carry;
  }
  Limb shifted = 0;
  for (size_t i = 0; i < 2 * k; ++i) {
    Limb next = t[i] >> (kLimbBits - 1);
    t[i] = t[i] << 1 | shifted;
    shifted = next;
  }
  Limb carry = 0;
  for (size_t i = 0; i < k; ++i) {
    Wide sq = static_cast<Wide>(a[i]) * a[i];
    Wide lo = static_cast<Wide>(t[2 * i]) + Low(sq) + carry;
    t[2 * i] = Low(lo);
    Wide hi = static_cast<Wide>(t[2 * i + 1]) + High(sq) + High(lo);
    t[2 * i + 1] = Low(hi);
    carry = High(hi);
  }
  Reduce(r);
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
