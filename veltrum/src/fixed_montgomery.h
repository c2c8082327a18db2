// Montgomery arithmetic modulo an odd n of exactly K limbs, K fixed at
// compile time, for the hot loops of factoring (ECM's curve arithmetic) on
// moduli of 2 to 8 limbs. Residues are std::array<Limb, K> values below n
// in Montgomery form (x R mod n, R = 2^(K * limb bits)): no heap, no kernel
// dispatch and no length loop per product, every loop unrolled by the
// compiler, so that at 3 to 5 limbs the product itself, not the call
// around it, is the cost. montgomery.hpp stays the general class (any
// size, vector kernels); this one gives the same values for the same n.
// For n < R / 4 residues may instead lie anywhere below 2n (ResidueRange;
// the same values modulo n): products then skip their final conditional
// subtraction, about a tenth of ECM's time at 4 limbs.
//
// Product: finely integrated product scanning (FIPS): column c of a b and
// of m n summed in a three-limb accumulator, the REDC multiplier m_c = (low
// limb) (-1 / n) mod 2^w taken as each of the low K columns completes, so
// that its low limb becomes zero and drops out; the high K columns are the
// result, below 2n, less n once when it is n or more (by a mask, not a
// branch). With K fixed every loop unrolls into one mul, add, adc, adc run
// per word product, the accumulator in registers. Squares share the
// reduction and sum each cross product a_i a_j (i < j) once, doubled.
// Sources: P. L. Montgomery, "Modular multiplication without trial
// division" (1985); C. K. Koc, T. Acar and B. S. Kaliski, "Analyzing and
// comparing Montgomery multiplication algorithms", IEEE Micro 16 (1996)
// (FIPS). Cost: 2 K^2 + K word products per product, 1.5 K^2 + 1.5 K per
// square, O(K) for a sum or difference; memory 2 K + 3 limbs on the stack.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !(defined(VELTRUM_LIMB_BITS) && VELTRUM_LIMB_BITS == 32)
#define VELTRUM_COLUMN_SUM_ASM 1
#include <x86intrin.h>
#endif

#include "natural_arithmetic.h"
#include "veltrum/limb_ops.hpp"
#include "veltrum/natural.hpp"

namespace veltrum {

// A column's sum of word products in three limbs, kept in registers: on
// x86-64 each product is one mul and an add, adc, adc chain in assembly
// (GCC's code for the same sum in 128-bit integers moves each product
// through memory and takes about twice the instructions); elsewhere the
// same sum in double-width integers.
struct ColumnSum {
  Limb low = 0, middle = 0, high = 0;

  void Add(Limb x, Limb y) {
#if defined(VELTRUM_COLUMN_SUM_ASM)
    Limb product_low, product_high;
    asm("mulq %[y]\n\t"
        "addq %%rax, %[low]\n\t"
        "adcq %%rdx, %[middle]\n\t"
        "adcq $0, %[high]"
        : [low] "+r"(low), [middle] "+r"(middle), [high] "+r"(high), "=a"(product_low),
          "=&d"(product_high)
        : "a"(x), [y] "rm"(y)
        : "cc");
#else
    const Wide product = static_cast<Wide>(x) * y;
    Wide sum = static_cast<Wide>(low) + Low(product);
    low = Low(sum);
    sum = static_cast<Wide>(middle) + High(product) + High(sum);
    middle = Low(sum);
    high += High(sum);
#endif
  }
  // Adds `other`, or twice `other` (whose top limb leaves room for the
  // doubling).
  void Add(const ColumnSum& other) {
    Wide sum = static_cast<Wide>(low) + other.low;
    low = Low(sum);
    sum = static_cast<Wide>(middle) + other.middle + High(sum);
    middle = Low(sum);
    high += other.high + High(sum);
  }
  void AddDoubled(const ColumnSum& other) {
    Add(other);
    Add(other);
  }
  Limb Bottom() const {
    return low;
  }
  Limb Middle() const {
    return middle;
  }
  // Divides by the limb base: the low limb is done.
  void Shift() {
    low = middle;
    middle = high;
    high = 0;
  }
};

// Where residues lie: below n, or (for n < R / 4 only) anywhere below 2n,
// which saves each product its final conditional subtraction: the
// reduction of a b < 4 n^2 gives (a b + m n) / R < 4 n^2 / R + n <= 2n.
// Sums and differences are then taken modulo 2n.
enum class ResidueRange { kBelowN, kBelowTwoN };

template <size_t K, ResidueRange kRange = ResidueRange::kBelowN>
class FixedMontgomery {
 public:
  static_assert(K >= 1, "a modulus has at least one limb");
  using Residue = std::array<Limb, K>;
  static constexpr bool kBelowTwoN = kRange == ResidueRange::kBelowTwoN;

  // Whether residues below 2n suit n: n < R / 4, its top two bits clear.
  static bool AllowsBelowTwoN(const Natural& n) { return n[K - 1] >> (kLimbBits - 2) == 0; }

  // n odd, of exactly K limbs (its top limb nonzero); n < R / 4 for
  // residues below 2n.
  explicit FixedMontgomery(const Natural& n) : ninv_(NegativeInverse(n[0])) {
    for (size_t i = 0; i < K; ++i)
      n_[i] = n[i];
    for (size_t i = 0; i < K; ++i)
      range_[i] = kBelowTwoN ? n_[i] << 1 | (i > 0 ? n_[i - 1] >> (kLimbBits - 1) : 0) : n_[i];
    one_ = ToResidue(FromU64(1));
  }

  const Residue& One() const { return one_; }  // R mod n
  static Residue Zero() { return Residue{}; }
  // a = 0 mod n (a = 0, or a = n when residues lie below 2n).
  bool IsZero(const Residue& a) const {
    Limb any = 0, other = 0;
    for (size_t i = 0; i < K; ++i) {
      any |= a[i];
      other |= a[i] ^ n_[i];
    }
    return any == 0 || (kBelowTwoN && other == 0);
  }

  // value R mod n, for any value.
  Residue ToResidue(const Natural& value) const {
    const Natural modulus(n_.begin(), n_.end());
    const Natural reduced = Mod(ShiftLeft(Mod(value, modulus), K * kLimbBits), modulus);
    Residue r{};
    for (size_t i = 0; i < reduced.size(); ++i)
      r[i] = reduced[i];
    return r;
  }
  // The plain value of a residue: a / R mod n.
  Natural ToNatural(const Residue& a) const {
    Residue plain_one{};
    plain_one[0] = 1;
    Residue r;
    Mul(r, a, plain_one);  // at most n: a R^-1 + m n / R < 2 + n
    if (kBelowTwoN) SubtractIfAbove(r, r.data(), 0, n_.data());
    Natural value(r.begin(), r.end());
    Normalize(value);
    return value;
  }

  // r = a b / R mod n; r may be a or b.
  void Mul(Residue& r, const Residue& a, const Residue& b) const {
    Reduce(r, [&](ColumnSum& column, size_t c, size_t first, size_t end) {
#pragma GCC unroll 16
      for (size_t i = first; i < end; ++i)
        column.Add(a[i], b[c - i]);
    });
  }
  // r = a^2 / R mod n; r may be a. Each product a_i a_j with i < j once,
  // doubled: K (K + 1) / 2 word products for the square instead of K^2.
  void Sqr(Residue& r, const Residue& a) const {
    Reduce(r, [&](ColumnSum& column, size_t c, size_t first, size_t end) {
      ColumnSum cross;
      for (size_t i = first; i < std::min((c + 1) / 2, end); ++i)
        cross.Add(a[i], a[c - i]);
      column.AddDoubled(cross);
      if (c % 2 == 0) column.Add(a[c / 2], a[c / 2]);
    });
  }

  // r = a + b and r = a - b, each modulo n (2n when residues lie below
  // 2n); r may be a or b.
  void Add(Residue& r, const Residue& a, const Residue& b) const {
    Limb sum[K];
    const Limb carry = AddLimbs(sum, a.data(), b.data());
    SubtractIfAbove(r, sum, carry, range_.data());
  }
  void Sub(Residue& r, const Residue& a, const Residue& b) const {
    Limb difference[K], masked[K];
    const Limb mask = Limb{0} - SubLimbs(difference, a.data(), b.data());
    for (size_t i = 0; i < K; ++i)
      masked[i] = range_[i] & mask;
    AddLimbs(r.data(), difference, masked);
  }

 private:
  // r = x + y and r = x - y on K limbs, returning the carry or borrow out:
  // add-with-carry chains through the x86-64 intrinsics (GCC compiles the
  // double-width form of limb_ops.hpp to about twice the instructions
  // here), elsewhere limb_ops.hpp's loops.
  static Limb AddLimbs(Limb* r, const Limb* x, const Limb* y) {
#if defined(VELTRUM_COLUMN_SUM_ASM)
    unsigned char carry = 0;
    for (size_t i = 0; i < K; ++i) {
      unsigned long long sum;
      carry = _addcarry_u64(carry, x[i], y[i], &sum);
      r[i] = sum;
    }
    return carry;
#else
    return AddN(r, x, y, K);
#endif
  }
  static Limb SubLimbs(Limb* r, const Limb* x, const Limb* y) {
#if defined(VELTRUM_COLUMN_SUM_ASM)
    unsigned char borrow = 0;
    for (size_t i = 0; i < K; ++i) {
      unsigned long long difference;
      borrow = _subborrow_u64(borrow, x[i], y[i], &difference);
      r[i] = difference;
    }
    return borrow;
#else
    return SubN(r, x, y, K);
#endif
  }

  // r = P / R mod n for the product P whose column c (the word products
  // x_i y_(c - i), first <= i < end) add_column adds to an accumulator.
  template <typename AddColumn>
  void Reduce(Residue& r, const AddColumn& add_column) const {
    Limb m[K], out[K];
    ColumnSum column;  // the m n part, and the running total
#pragma GCC unroll 16
    for (size_t c = 0; c < K; ++c) {
      ColumnSum product;  // a chain of its own, run beside the m n one
      add_column(product, c, 0, c + 1);
#pragma GCC unroll 16
      for (size_t i = 0; i < c; ++i)
        column.Add(m[i], n_[c - i]);
      column.Add(product);
      m[c] = column.Bottom() * ninv_;
      column.Add(m[c], n_[0]);  // the column's low limb becomes 0
      column.Shift();
    }
#pragma GCC unroll 16
    for (size_t c = K; c < 2 * K - 1; ++c) {
      ColumnSum product;
      add_column(product, c, c - K + 1, K);
#pragma GCC unroll 16
      for (size_t i = c - K + 1; i < K; ++i)
        column.Add(m[i], n_[c - i]);
      column.Add(product);
      out[c - K] = column.Bottom();
      column.Shift();
    }
    out[K - 1] = column.Bottom();
    if (kBelowTwoN) {
      for (size_t i = 0; i < K; ++i)
        r[i] = out[i];
    } else {
      SubtractIfAbove(r, out, column.Middle(), n_.data());
    }
  }

  // r = the K + 1 limbs (t, top) less m when they are m or more, else
  // unchanged; requires them below 2m.
  void SubtractIfAbove(Residue& r, const Limb* t, Limb top, const Limb* m) const {
    Limb difference[K];
    const Limb borrow = SubLimbs(difference, t, m);
    const Limb keep = Limb{0} - (borrow & ~top & 1);  // all ones when t < n
    for (size_t i = 0; i < K; ++i)
      r[i] = (t[i] & keep) | (difference[i] & ~keep);
  }

  Residue n_{};
  Residue range_{};  // n, or 2n when residues lie below 2n
  Limb ninv_;
  Residue one_{};
};

}  // namespace veltrum
