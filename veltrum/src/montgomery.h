// Montgomery arithmetic modulo an odd n of k limbs, R = 2^(k * limb bits).
// Residues are k-limb arrays < n in Montgomery form (x * R mod n).
// Multiplication: the product (squares use the symmetric half) and its
// REDC interleaved column by column: 1.5 k^2 word products for a square,
// 2 k^2 for a product.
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
  const Residue& One() const { return one_; }  // R mod n
  Residue MinusOne() const;                    // n - (R mod n)
  Residue Zero() const { return Residue(k_, 0); }

  // Montgomery form of a small signed value (|value| < n).
  Residue FromSigned(long long value) const;
  // Montgomery form of x < n.
  Residue From(const Natural& x) const;

  void Mul(Residue& r, const Residue& a, const Residue& b) const;
  void Sqr(Residue& r, const Residue& a) const;
  void Double(Residue& a) const;  // a = 2a mod n
  void Half(Residue& a) const;    // a = a / 2 mod n
  void Add(Residue& r, const Residue& a, const Residue& b) const;
  void Sub(Residue& r, const Residue& a, const Residue& b) const;
  static bool IsZero(const Residue& a);

 private:
  void ReduceColumn(Accumulator& acc, size_t c, size_t first, Limb* m, Limb* out) const;
  void Finish(Residue& r, const Accumulator& acc) const;
  bool GreaterOrEqualN(const Limb* a) const;
  void SubN(Limb* a) const;
  const Residue& RSquared() const;

  size_t k_;
  Residue n_;
  Limb ninv_;  // -1 / n mod 2^limb bits
  Residue one_;
  mutable Residue r2_;       // R^2 mod n, made on first use
  mutable Residue m_;        // REDC multipliers, k limbs
  mutable Residue scratch_;  // result limbs, k limbs
};

}  // namespace veltrum
