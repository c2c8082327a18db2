// The factor base of the quadratic sieve: a Knuth-Schroeppel multiplier k
// for n, then 2, the primes dividing k and the odd primes p for which kn is
// a square mod p, each with sqrt(kn) mod p and its logarithm in sieve units.
// Multiplier: Knuth and Schroeppel's function (Silverman, "The multiple
// polynomial quadratic sieve", 1987, section 5) over the squarefree k < 100,
// scoring the expected contribution of the primes below 1000.
// Cost: O(F log F) for F primes found among about 2F candidates, each with a
// Legendre symbol and a Tonelli-Shanks root; memory 9 bytes per prime.
#pragma once
#include <cstdint>
#include <vector>

#include "veltrum/natural.hpp"

namespace veltrum {

class SiqsFactorBase {
 public:
  // n odd, composite, not a perfect power; size primes wanted (>= 10).
  SiqsFactorBase(const Natural& n, uint32_t size);

  uint32_t Multiplier() const { return multiplier_; }
  const Natural& Kn() const { return kn_; }
  // A prime of the base that divides n (n had a small factor), else 0.
  uint32_t FactorOfN() const { return factor_of_n_; }

  uint32_t Size() const { return static_cast<uint32_t>(primes_.size()); }
  uint32_t Prime(uint32_t i) const { return primes_[i]; }
  uint32_t SqrtKn(uint32_t i) const { return sqrt_kn_[i]; }
  const std::vector<uint32_t>& Primes() const { return primes_; }
  uint32_t Largest() const { return primes_.back(); }

  // Picks the multiplier for n that Knuth and Schroeppel's function favours.
  static uint32_t ChooseMultiplier(const Natural& n);

 private:
  uint32_t multiplier_;
  Natural kn_;
  uint32_t factor_of_n_ = 0;
  std::vector<uint32_t> primes_;   // 2 first, then ascending
  std::vector<uint32_t> sqrt_kn_;  // 0 where p divides kn
};

}  // namespace veltrum
