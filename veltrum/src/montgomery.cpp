// Montgomery multiplication, squaring and REDC on fixed-size limb arrays.
#include "montgomery.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include "montgomery_ifma.h"

namespace veltrum {

namespace {

// -1 / n mod 2^w by Newton's iteration: each step doubles the correct bits.
template <typename Word>
Word NegativeInverse(Word n) {
  Word x = n;  // correct to 3 bits for odd n
  for (int i = 0; i < 6; ++i)
    x *= 2 - n * x;
  return static_cast<Word>(0) - x;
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

// The limbs of x (k of them) as 64-bit words, w[0] lowest; fills `count`
// words, zero past the number.
void ToWords(const Limb* x, size_t k, uint64_t* w, size_t count) {
  for (size_t i = 0; i < count; ++i)
    w[i] = 0;
  for (size_t i = 0; i < k; ++i)
    w[i * kLimbBits / 64] |= static_cast<uint64_t>(x[i]) << (i * kLimbBits % 64);
}

// Digit j of a number given as words: bits 52 j to 52 j + 51. Reads the
// word above the digit's lowest bit when the digit straddles two.
uint64_t Digit(const uint64_t* w, size_t j) {
  const size_t bit = j * ifma::kDigitBits, word = bit / 64, shift = bit % 64;
  uint64_t digit = w[word] >> shift;
  if (shift > 64 - ifma::kDigitBits) digit |= w[word + 1] << (64 - shift);
  return digit & ifma::kDigitMask;
}

// The first d digits of x (k limbs), through the words w (count of them).
void ToDigits(const Limb* x, size_t k, uint64_t* w, size_t count, uint64_t* digits, size_t d) {
  ToWords(x, k, w, count);
  for (size_t j = 0; j < d; ++j)
    digits[j] = Digit(w, j);
}

// Whether new objects may use the IFMA kernel: yes unless the environment
// sets VELTRUM_NO_VECTOR_KERNEL (for tests and side-by-side timings).
std::atomic<bool>& VectorKernelAllowed() {
  static std::atomic<bool> allowed{std::getenv("VELTRUM_NO_VECTOR_KERNEL") == nullptr};
  return allowed;
}

// Below this many bits the conversions to and from digits and the kernel's
// fixed cost outweigh the faster products. Measured squares (one Xeon with
// IFMA): 64-bit limbs break even near 768 bits and win 1.5 times at 1536
// and 2.7 times at 3402 bits; 32-bit limbs win from about 128 bits on,
// 3.6 times at 1536 and 5 times at 3402 bits.
constexpr size_t kVectorMinBits = kLimbBits == 64 ? 1024 : 256;

}  // namespace

void Montgomery::AllowVectorKernel(bool allowed) {
  VectorKernelAllowed() = allowed;
}

bool Montgomery::VectorKernelAvailable() {
  static const bool available = ifma::Available();
  return available;
}

Montgomery::Montgomery(const Natural& n)
    : k_(n.size()), n_(n), ninv_(NegativeInverse(n[0])), m_(n.size()), scratch_(n.size()) {
  const size_t bits = BitLength(n);
  const size_t digits = (bits + ifma::kDigitBits - 1) / ifma::kDigitBits;
  rbits_ = k_ * kLimbBits;
  if (bits >= kVectorMinBits && digits <= ifma::kMaxDigits && VectorKernelAllowed() &&
      VectorKernelAvailable()) {
    vector_ = true;
    digits_ = digits;
    rbits_ = digits * ifma::kDigitBits;
    const size_t padded = ifma::PaddedDigits(digits);
    // Room for the words of the digits and their carry out (52 (padded + 1)
    // / 64 + 1) and of the limbs (k w / 64 + 1).
    words_.assign(padded + k_ + 3, 0);
    n_digits_.assign(padded, 0);
    a_digits_.assign(padded, 0);
    b_digits_.assign(padded, 0);
    out_digits_.assign(padded, 0);
    ToDigits(n_.data(), k_, words_.data(), words_.size(), n_digits_.data(), digits);
    k0_ = NegativeInverse(words_[0]) & ifma::kDigitMask;
  }
  // R mod n: start at 2^(bits-1) < n and double up to R.
  one_.assign(k_, 0);
  one_[(bits - 1) / kLimbBits] = static_cast<Limb>(1) << ((bits - 1) % kLimbBits);
  for (size_t i = bits - 1; i < rbits_; ++i)
    DoubleMod(one_.data(), n_.data(), k_);
}

// a b / R mod n by the IFMA kernel (b == nullptr: a^2): the residues as
// digits, the kernel's lanes normalized to digits and packed back into k
// limbs; the result is below 2n, so one subtraction of n at most.
void Montgomery::MulVector(Residue& r, const Residue& a, const Residue* b) const {
  const size_t k = k_, d = digits_;
  uint64_t* w = words_.data();
  ToDigits(a.data(), k, w, words_.size(), a_digits_.data(), d);
  const uint64_t* bd = a_digits_.data();
  if (b != nullptr) {
    ToDigits(b->data(), k, w, words_.size(), b_digits_.data(), d);
    bd = b_digits_.data();
  }
  ifma::Multiply(out_digits_.data(), a_digits_.data(), bd, n_digits_.data(), k0_, d);

  for (size_t i = 0; i < words_.size(); ++i)
    w[i] = 0;
  uint64_t carry = 0;
  for (size_t j = 0; j <= out_digits_.size(); ++j) {  // the last is the carry out
    const uint64_t sum = (j < out_digits_.size() ? out_digits_[j] : 0) + carry;
    const uint64_t digit = sum & ifma::kDigitMask;
    carry = sum >> ifma::kDigitBits;
    const size_t bit = j * ifma::kDigitBits, word = bit / 64, shift = bit % 64;
    w[word] |= digit << shift;
    if (shift > 64 - ifma::kDigitBits) w[word + 1] |= digit >> (64 - shift);
  }
  // The value is below 2n < 2^(k w + 1): past the k limbs at most one bit.
  Limb* out = scratch_.data();
  for (size_t i = 0; i < k; ++i)
    out[i] = static_cast<Limb>(w[i * kLimbBits / 64] >> (i * kLimbBits % 64));
  const bool above = (w[k * kLimbBits / 64] >> (k * kLimbBits % 64)) != 0;
  if (above || GreaterOrEqualN(out)) SubN(out);
  r.assign(out, out + k);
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
  if (vector_) return MulVector(r, a, &b);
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
  if (vector_) return MulVector(r, a, nullptr);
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
