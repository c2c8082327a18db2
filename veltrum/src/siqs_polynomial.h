// The polynomials of the self-initializing quadratic sieve (Contini, "Factoring
// integers with the self-initializing quadratic sieve", thesis, 1997, section
// 2.2): Q(x) = ((A x + B)^2 - kn) / A with A a product of s primes q_l of the
// factor base, A close to sqrt(2 kn) / M so that |Q| stays below about
// M sqrt(kn / 2) on [-M, M), and the 2^(s-1) values B = sum of +-B_l with
// B_l = (A / q_l) * (sqrt(kn) * (A / q_l)^-1 mod q_l), B^2 = kn mod A.
// Switching B in Gray-code order changes one sign at a time, so each sieve
// root moves by a precomputed 2 B_l / A mod p: one addition per prime and
// root instead of an inverse.
// Cost per A: O(s F) remainders and F inverses for F primes; per B: O(F)
// additions. Memory: (s + 3) words per prime.
#pragma once
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "signed_natural.h"
#include "siqs_factor_base.h"
#include "veltrum/natural.hpp"

namespace veltrum {

class SiqsPolynomial {
 public:
  // Primes below first_sieved (by index) are left to trial division, as are
  // the primes dividing the multiplier or A.
  SiqsPolynomial(const SiqsFactorBase& base, uint32_t half_interval, uint32_t first_sieved,
                 uint64_t seed);

  // Draws a fresh A (never one this object drew before) and sets the first
  // of its B values and the sieve roots.
  void NewA();
  // The number of B values for this A: 2^(s-1).
  uint32_t BCount() const { return 1u << (a_indices_.size() - 1); }
  // Moves to the i-th B value of the Gray code, 1 <= i < BCount(), in order.
  void NextB(uint32_t i);

  const Natural& A() const { return a_; }
  const SignedNatural& B() const { return b_; }
  // The factor base indices of the primes of A, ascending.
  const std::vector<uint32_t>& AIndices() const { return a_indices_; }

  // Whether prime i is sieved with the current polynomial.
  bool Sieved(uint32_t i) const { return sieved_[i] != 0; }
  // Positions x + M in [0, p) of the two roots of Q(x) = 0 mod p, for the
  // sieved primes.
  uint32_t Root1(uint32_t i) const { return root1_[i]; }
  uint32_t Root2(uint32_t i) const { return root2_[i]; }
  uint32_t HalfInterval() const { return half_interval_; }

  // A x + B and Q(x) = A x^2 + 2 B x + C for |x| < 2^31.
  SignedNatural AxPlusB(int64_t x) const;
  SignedNatural Q(int64_t x) const;

 private:
  void ChooseAFactors();
  std::vector<uint32_t> DrawAFactors(uint32_t from, uint32_t to, size_t count);
  uint32_t NearestUnused(uint32_t i, const std::vector<uint32_t>& chosen) const;
  void ComputeBTerms();
  void ComputeC();
  void ComputeRoots();

  const SiqsFactorBase& base_;
  uint32_t half_interval_;
  uint32_t first_sieved_;
  std::mt19937_64 random_;
  std::set<std::vector<uint32_t>> used_a_;

  Natural a_;
  std::vector<uint32_t> a_indices_;
  std::vector<Natural> b_terms_;  // B_l
  std::vector<int> b_signs_;      // +1 or -1 per term
  SignedNatural b_;
  SignedNatural c_;  // (B^2 - kn) / A
  std::vector<uint8_t> sieved_;
  std::vector<uint32_t> root1_, root2_;
  std::vector<uint32_t> b_steps_;  // 2 B_l / A mod p, term-major
};

}  // namespace veltrum
