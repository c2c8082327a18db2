// Montgomery arithmetic modulo an odd n of k limbs, R = 2^(k * limb bits).
// Residues are k-limb arrays < n in Montgomery form (x * R mod n).
// Multiplication, portable: the product (squares use the symmetric half)
// and its REDC interleaved column by column: 1.5 k^2 word products for a
// square, 2 k^2 for a product. Where the processor has AVX-512 IFMA (and
// the modulus is at most montgomery_ifma.h's limit), products and squares
// run there instead, on 52-bit digits, and R = 2^(52 d) for the d digits
// of n; RBits() tells which R is in use. Everything else works on the same
// k-limb residues either way.
// Source: P. L. Montgomery, "Modular multiplication without trial division"
// (1985); the column-by-column interleaving of product and reduction is the
// product-scanning form described by Koc, Acar and Kaliski (1996).
#pragma once
#include <cstddef>
#include <vector>

#include "limb_ops.h"
#include "natural.h"

namespace veltrum {

class Montgomery {
 public:
  using Residue = std::vector<Limb>;  // exactly Size() limbs

  // n odd and >= 3.
  explicit Montgomery(const Natural& n);

  size_t Size() const { return k_; }
  size_t RBits() const { return rbits_; }  // R = 2^RBits()
  bool UsesVectorKernel() const { return vector_; }
  // Whether Montgomery objects made from now on may use the IFMA kernel
  // where the processor has it (default: yes, unless the environment sets
  // VELTRUM_NO_VECTOR_KERNEL). Tests turn it off to cover the portable code
  // on the same machine.
  static void AllowVectorKernel(bool allowed);
  static bool VectorKernelAvailable();
  const Residue& One() const { return one_; }  // R mod n
  Residue MinusOne() const;                    // n - (R mod n)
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
  void MulVector(Residue& r, const Residue& a, const Residue* b) const;
  bool GreaterOrEqualN(const Limb* a) const;
  void SubN(Limb* a) const;

  size_t k_;
  Residue n_;
  Limb ninv_;  // -1 / n mod 2^limb bits
  Residue one_;
  mutable Residue m_;        // REDC multipliers, k limbs
  mutable Residue scratch_;  // result limbs, k limbs

  // The IFMA kernel's state: n as padded 52-bit digits, -1 / n mod 2^52,
  // and scratch digits and 64-bit words for the conversions.
  bool vector_ = false;
  size_t rbits_;
  size_t digits_ = 0;
  uint64_t k0_ = 0;
  std::vector<uint64_t> n_digits_;
  mutable std::vector<uint64_t> a_digits_, b_digits_, out_digits_, words_;
};

}  // namespace veltrum
