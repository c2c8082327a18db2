// Montgomery multiplication, squaring and REDC on fixed-size limb arrays.
#include "veltrum/montgomery.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "montgomery_avx2.h"
#include "montgomery_ifma.h"
#include "montgomery_mulx.h"
#include "veltrum/kernel.hpp"
#include "veltrum/shown_text.hpp"

namespace veltrum {

namespace {

// a = 2a mod n on k limbs, a < n. (The shift is its own loop: a carry of
// one bit per limb, not a sum.)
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
  if (ge) SubN(a, a, n, k);
}

// The limbs of x (k of them) as 64-bit words, w[0] lowest; fills `count`
// words, zero past the number.
void ToWords(const Limb* x, size_t k, uint64_t* w, size_t count) {
  for (size_t i = 0; i < count; ++i)
    w[i] = 0;
  for (size_t i = 0; i < k; ++i)
    w[i * kLimbBits / 64] |= static_cast<uint64_t>(x[i]) << (i * kLimbBits % 64);
}

// Digit j of `bits` bits of a number given as words: bits `bits` j up.
// Reads the word above the digit's lowest bit when the digit straddles two.
uint64_t Digit(const uint64_t* w, size_t j, int bits) {
  const size_t bit = j * bits, word = bit / 64, shift = bit % 64;
  uint64_t digit = w[word] >> shift;
  if (shift > 64 - static_cast<size_t>(bits)) digit |= w[word + 1] << (64 - shift);
  return digit & ((uint64_t{1} << bits) - 1);
}

// The first d digits of x (k limbs), through the words w (count of them).
void ToDigits(const Limb* x, size_t k, uint64_t* w, size_t count, uint64_t* digits, size_t d,
              int bits) {
  ToWords(x, k, w, count);
  for (size_t j = 0; j < d; ++j)
    digits[j] = Digit(w, j, bits);
}

// The words (count of them) of the sum of lanes[j] 2^(bits j), j < lanes
// (each lane below 2^64): the lanes normalized to digits, the carry out of
// the last one included.
void LanesToWords(const uint64_t* lanes, size_t count, int bits, uint64_t* w, size_t words) {
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  for (size_t i = 0; i < words; ++i)
    w[i] = 0;
  uint64_t carry = 0;
  for (size_t j = 0; j <= count; ++j) {  // the last is the carry out
    const uint64_t lane = j < count ? lanes[j] : 0;
    const uint64_t sum = lane + carry;
    const uint64_t digit = sum & mask;
    // A lane below 2^64 plus a carry below 2^(64 - bits) may wrap once.
    carry = (sum >> bits) + (sum < lane ? uint64_t{1} << (64 - bits) : 0);
    const size_t bit = j * bits, word = bit / 64, shift = bit % 64;
    w[word] |= digit << shift;
    if (shift > 64 - static_cast<size_t>(bits)) w[word + 1] |= digit >> (64 - shift);
  }
}

// Below these many bits the conversions to and from digits and the
// kernels' fixed costs outweigh their faster products. Measured squares
// (one Xeon with IFMA and AVX2, CPU time): IFMA with 64-bit limbs breaks
// even near 768 bits and wins 1.5 times at 1536 and 2.6 times at 3402 bits;
// with 32-bit limbs it wins from about 128 bits on, 3.8 times at 1536 and
// 5 times at 3402 bits. AVX2 with 32-bit limbs breaks even near 768 bits
// and wins 1.4 times at 1536 and 2.1 times at 3402 bits.
constexpr size_t kIfmaMinBits = kLimbBits == 64 ? 1024 : 256;
constexpr size_t kAvx2MinBits = 1024;
// With 64-bit limbs the portable code's 64 x 64-bit products beat the AVX2
// kernel's four 28 x 28-bit ones at every size measured (3402 bits: 2.6
// against 3.5 us a square): there AVX2 runs only when asked for.
constexpr bool kAvx2Pays = kLimbBits == 32;

bool Enabled(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// The fastest kernel the processor has for this build's limbs.
Kernel Fastest() {
  if (Montgomery::KernelAvailable(Kernel::kIfma)) return Kernel::kIfma;
  if (kAvx2Pays && Montgomery::KernelAvailable(Kernel::kAvx2)) return Kernel::kAvx2;
  if (Montgomery::KernelAvailable(Kernel::kMulx)) return Kernel::kMulx;
  return Kernel::kPortable;
}

// The process's choice, made once (a function-local static is initialized
// exactly once even when several threads get here at the same time).
Kernel ChosenKernel() {
  static const Kernel chosen = [] {
    const char* asked = std::getenv("VELTRUM_KERNEL");
    if (asked == nullptr || *asked == '\0')
      return Enabled("VELTRUM_NO_VECTOR_KERNEL") ? Kernel::kPortable : Fastest();
    // The value goes to a terminal: controls and stray bytes escaped.
    const std::string shown = ShownText(asked, 40);
    for (Kernel kernel : {Kernel::kPortable, Kernel::kMulx, Kernel::kAvx2, Kernel::kIfma}) {
      if (std::strcmp(asked, Montgomery::KernelName(kernel)) != 0) continue;
      if (Montgomery::KernelAvailable(kernel)) return kernel;
      std::fprintf(stderr,
                   "Veltrum: VELTRUM_KERNEL=%s, but this processor or build lacks it; using %s\n",
                   shown.c_str(), Montgomery::KernelName(Fastest()));
      return Fastest();
    }
    std::fprintf(stderr,
                 "Veltrum: VELTRUM_KERNEL=%s is not portable, mulx, avx2 or ifma; using %s\n",
                 shown.c_str(), Montgomery::KernelName(Fastest()));
    return Fastest();
  }();
  return chosen;
}

// A kernel that UseKernel set, or -1.
std::atomic<int> forced_kernel{-1};

}  // namespace

Kernel Montgomery::PreferredKernel() {
  const int forced = forced_kernel.load(std::memory_order_relaxed);
  return forced >= 0 ? static_cast<Kernel>(forced) : ChosenKernel();
}

void Montgomery::UseKernel(Kernel kernel) {
  forced_kernel.store(static_cast<int>(kernel), std::memory_order_relaxed);
}

bool Montgomery::KernelAvailable(Kernel kernel) {
  static const bool ifma = ifma::Available(), avx2 = avx2::Available(), mulx = mulx::Available();
  switch (kernel) {
    case Kernel::kIfma:
      return ifma;
    case Kernel::kAvx2:
      return avx2;
    case Kernel::kMulx:
      return mulx;
    case Kernel::kPortable:
      break;
  }
  return true;
}

const char* Montgomery::KernelName(Kernel kernel) {
  switch (kernel) {
    case Kernel::kIfma:
      return "ifma";
    case Kernel::kAvx2:
      return "avx2";
    case Kernel::kMulx:
      return "mulx";
    case Kernel::kPortable:
      break;
  }
  return "portable";
}

const char* KernelInUse() {
  return Montgomery::KernelName(Montgomery::PreferredKernel());
}

Montgomery::Montgomery(const Natural& n)
    : k_(n.size()), n_(n), ninv_(NegativeInverse(n[0])), m_(n.size()), scratch_(n.size()) {
  const size_t bits = BitLength(n);
  const Kernel preferred = PreferredKernel();
  rbits_ = k_ * kLimbBits;
  size_t padded = 0, lanes = 0, out_size = 0;
  if (preferred == Kernel::kIfma && bits >= kIfmaMinBits &&
      (bits + ifma::kDigitBits - 1) / ifma::kDigitBits <= ifma::kMaxDigits) {
    kernel_ = Kernel::kIfma;
    digit_bits_ = ifma::kDigitBits;
    digits_ = (bits + ifma::kDigitBits - 1) / ifma::kDigitBits;
    padded = ifma::PaddedDigits(digits_);
    offset_ = 0;
    out_size = padded;
    out_first_ = 0;
    lanes = padded;
  } else if ((preferred == Kernel::kAvx2 || (preferred == Kernel::kIfma && kAvx2Pays)) &&
             bits >= kAvx2MinBits && avx2::DigitBits(bits) != 0 && KernelAvailable(Kernel::kAvx2)) {
    // (Also the moduli above the IFMA kernel's limit, where AVX2 pays.)
    kernel_ = Kernel::kAvx2;
    digit_bits_ = avx2::DigitBits(bits);
    digits_ = (bits + digit_bits_ - 1) / digit_bits_;
    padded = avx2::ArraySize(digits_);
    offset_ = avx2::kPad;
    out_size = avx2::OutputSize(digits_);
    out_first_ = digits_;
    lanes = digits_;
    kernel_scratch_.assign(avx2::ScratchSize(digits_), 0);
    n_shifted_.assign(avx2::ShiftedSize(digits_), 0);
  }
  // Moduli that no vector kernel serves (or none was asked for) take the
  // MULX rows where the processor has them, unless the portable code was.
  if (kernel_ == Kernel::kPortable && preferred != Kernel::kPortable &&
      KernelAvailable(Kernel::kMulx)) {
    kernel_ = Kernel::kMulx;
    wide_.assign(2 * k_, 0);
  }
  if (kernel_ != Kernel::kPortable && kernel_ != Kernel::kMulx) {
    rbits_ = digits_ * digit_bits_;
    out_lanes_ = lanes;
    // Room for the words of the result's digits and their carry out, and of
    // the limbs (k w / 64 + 1), each with a word to spare.
    words_.assign((lanes + 2) * digit_bits_ / 64 + k_ + 3, 0);
    n_digits_.assign(padded, 0);
    a_digits_.assign(padded, 0);
    b_digits_.assign(padded, 0);
    out_digits_.assign(out_size, 0);
    ToDigits(n_.data(), k_, words_.data(), words_.size(), n_digits_.data() + offset_, digits_,
             digit_bits_);
    k0_ = NegativeInverse(words_[0]) & ((uint64_t{1} << digit_bits_) - 1);
    if (kernel_ == Kernel::kAvx2) avx2::MakeShifted(n_digits_.data(), digits_, n_shifted_.data());
  }
  // R mod n: start at 2^(bits-1) < n and double up to R.
  one_.assign(k_, 0);
  one_[(bits - 1) / kLimbBits] = static_cast<Limb>(1) << ((bits - 1) % kLimbBits);
  for (size_t i = bits - 1; i < rbits_; ++i)
    DoubleMod(one_.data(), n_.data(), k_);
}

// a b / R mod n by a vector kernel (b == nullptr: a^2): the residues as
// digits, the kernel's lanes normalized to digits and packed back into k
// limbs; the result is below 2n, so one subtraction of n at most.
void Montgomery::MulVector(Residue& r, const Residue& a, const Residue* b) const {
  const size_t k = k_, d = digits_;
  uint64_t* w = words_.data();
  ToDigits(a.data(), k, w, words_.size(), a_digits_.data() + offset_, d, digit_bits_);
  const uint64_t* bd = nullptr;
  if (b != nullptr) {
    ToDigits(b->data(), k, w, words_.size(), b_digits_.data() + offset_, d, digit_bits_);
    bd = b_digits_.data();
  }
  if (kernel_ == Kernel::kIfma) {
    ifma::Multiply(out_digits_.data(), a_digits_.data(), bd != nullptr ? bd : a_digits_.data(),
                   n_digits_.data(), k0_, d);
  } else {
    avx2::Multiply(out_digits_.data(), a_digits_.data(), bd, n_digits_.data(), n_shifted_.data(),
                   k0_, d, digit_bits_, kernel_scratch_.data());
  }
  LanesToWords(out_digits_.data() + out_first_, out_lanes_, digit_bits_, w, words_.size());
  // The value is below 2n < 2^(k w + 1): past the k limbs at most one bit.
  Limb* out = scratch_.data();
  for (size_t i = 0; i < k; ++i)
    out[i] = static_cast<Limb>(w[i * kLimbBits / 64] >> (i * kLimbBits % 64));
  const bool above = (w[k * kLimbBits / 64] >> (k * kLimbBits % 64)) != 0;
  if (above || GreaterOrEqualN(out)) SubtractN(out);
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

void Montgomery::SubtractN(Limb* a) const {
  SubN(a, a, n_.data(), k_);
}

// Product scanning: column c of the double-length product (the sum of the
// a_i b_j with i + j = c) and of the reduction m * n is summed into a
// three-limb accumulator before the next column starts, so nothing of the
// product is stored. Below column k each column ends by choosing m_c so
// that its low limb becomes 0; from column k on the low limb is a limb of
// the result, (a b + m n) / R < 2n.
void Montgomery::Mul(Residue& r, const Residue& a, const Residue& b) const {
  if (kernel_ == Kernel::kMulx) {
    const Limb above =
        mulx::Mul(scratch_.data(), a.data(), b.data(), n_.data(), ninv_, k_, wide_.data());
    return FinishRows(r, above);
  }
  if (kernel_ != Kernel::kPortable) return MulVector(r, a, &b);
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
  if (kernel_ == Kernel::kMulx) {
    const Limb above = mulx::Sqr(scratch_.data(), a.data(), n_.data(), ninv_, k_, wide_.data());
    return FinishRows(r, above);
  }
  if (kernel_ != Kernel::kPortable) return MulVector(r, a, nullptr);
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
  if (acc.Middle() != 0 || GreaterOrEqualN(out)) SubtractN(out);
  r.assign(out, out + k);
}

// The MULX kernel's result (below 2n; `above` its bit k * limb bits) to r.
void Montgomery::FinishRows(Residue& r, Limb above) const {
  Limb* out = scratch_.data();
  if (above != 0 || GreaterOrEqualN(out)) SubtractN(out);
  r.assign(out, out + k_);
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
  // An odd a becomes a + n, which is even; its carry becomes the new top bit.
  const Limb carry = (a[0] & 1) != 0 ? AddN(a.data(), a.data(), n_.data(), k_) : 0;
  for (size_t i = 0; i < k_; ++i) {
    Limb next = i + 1 < k_ ? a[i + 1] << (kLimbBits - 1) : carry << (kLimbBits - 1);
    a[i] = a[i] >> 1 | next;
  }
}

void Montgomery::Add(Residue& r, const Residue& a, const Residue& b) const {
  r.resize(k_);
  const Limb carry = AddN(r.data(), a.data(), b.data(), k_);
  if (carry != 0 || GreaterOrEqualN(r.data())) SubtractN(r.data());
}

void Montgomery::Sub(Residue& r, const Residue& a, const Residue& b) const {
  r.resize(k_);
  if (SubN(r.data(), a.data(), b.data(), k_) != 0) AddN(r.data(), r.data(), n_.data(), k_);
}

}  // namespace veltrum
