// Montgomery arithmetic modulo an odd n of k limbs, R = 2^(k * limb bits).
// Residues are k-limb arrays < n in Montgomery form (x * R mod n).
// Multiplication, portable: the product (squares use the symmetric half)
// and its REDC interleaved column by column: 1.5 k^2 word products for a
// square, 2 k^2 for a product. Where the processor has a vector kernel
// (AVX-512 IFMA, else AVX2) and the modulus suits it, products and squares
// run there instead, on digits of 52 (IFMA) or 28 or 26 bits (AVX2), and
// R = 2^(w d) for the d digits of w bits of n; RBits() tells which R is in
// use. Everything else works on the same k-limb residues either way.
// Source: P. L. Montgomery, "Modular multiplication without trial division"
// (1985); the column-by-column interleaving of product and reduction is the
// product-scanning form described by Koc, Acar and Kaliski (1996).
#pragma once
#include <cstddef>
#include <vector>

#include "veltrum/limb_ops.hpp"
#include "veltrum/natural.hpp"

namespace veltrum {

// The kernels that multiply residues, from the plainest to the fastest.
enum class Kernel { kPortable, kMulx, kAvx2, kIfma };

class Montgomery {
 public:
  using Residue = std::vector<Limb>;  // exactly Size() limbs

  // n odd and >= 3.
  explicit Montgomery(const Natural& n);

  size_t Size() const { return k_; }
  size_t RBits() const { return rbits_; }  // R = 2^RBits()
  // The kernel this object multiplies with: the preferred one where the
  // modulus's size suits it, else the next plainer one that it suits.
  Kernel UsedKernel() const { return kernel_; }

  // The kernel that objects made from now on prefer. Chosen once per
  // process, on first use and safely from any thread: the fastest one the
  // processor has, unless the environment says VELTRUM_KERNEL=portable,
  // mulx, avx2 or ifma (a kernel the processor lacks falls back to the fastest it
  // has, with one note on standard error) or VELTRUM_NO_VECTOR_KERNEL=1
  // (portable). UseKernel overrides it, for tests and side-by-side timings.
  static Kernel PreferredKernel();
  static void UseKernel(Kernel kernel);  // requires KernelAvailable(kernel)
  static bool KernelAvailable(Kernel kernel);
  static const char* KernelName(Kernel kernel);  // "portable", "mulx", "avx2", "ifma"
  const Residue& One() const { return one_; }    // R mod n
  Residue MinusOne() const;                      // n - (R mod n)
  Residue Zero() const { return Residue(k_, 0); }

  void Mul(Residue& r, const Residue& a, const Residue& b) const;
  void Sqr(Residue& r, const Residue& a) const;
  // r = a * value mod n for a small signed value, by doubling and adding:
  // O(k log |value|) instead of a k^2 product.
  void MulSmall(Residue& r, const Residue& a, long long value) const;
  void Double(Residue& a) const;  // a = 2a mod n
  void Half(Residue& a) const;    // a = a / 2 mod n
  void Add(Residue& r, const Residue& a, const Residue& b) const;
  void Sub(Residue& r, const Residue& a, const Residue& b) const;
  static bool IsZero(const Residue& a);

 private:
  void ReduceColumn(Accumulator& acc, size_t c, size_t first, Limb* m, Limb* out) const;
  void Finish(Residue& r, const Accumulator& acc) const;
  void FinishRows(Residue& r, Limb above) const;
  void MulVector(Residue& r, const Residue& a, const Residue* b) const;
  bool GreaterOrEqualN(const Limb* a) const;
  void SubtractN(Limb* a) const;

  size_t k_;
  Residue n_;
  Limb ninv_;  // -1 / n mod 2^limb bits
  Residue one_;
  mutable Residue m_;        // REDC multipliers, k limbs
  mutable Residue scratch_;  // result limbs, k limbs
  mutable Residue wide_;     // the MULX kernel's double-length product

  // A vector kernel's state: n as padded digits of digit_bits_ bits,
  // -1 / n mod 2^digit_bits_, and scratch digits and 64-bit words for the
  // conversions. The arrays' layouts are the kernel's (montgomery_ifma.h,
  // montgomery_avx2.h); a digit j sits at index offset_ + j.
  Kernel kernel_ = Kernel::kPortable;
  size_t rbits_;
  int digit_bits_ = 0;
  size_t digits_ = 0;
  size_t offset_ = 0;
  size_t out_first_ = 0;  // the result's lowest lane in out_digits_
  size_t out_lanes_ = 0;  // lanes of the result to normalize
  uint64_t k0_ = 0;
  std::vector<uint64_t> n_digits_, n_shifted_;
  mutable std::vector<uint64_t> a_digits_, b_digits_, out_digits_, words_, kernel_scratch_;
};

}  // namespace veltrum
