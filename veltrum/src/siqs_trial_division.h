// Trial division of the quadratic sieve's candidates: Q(x) is computed
// exactly and divided by the primes known to divide it. For a sieved prime
// p that is the case when x + M is one of its two roots mod p (one
// remainder), for a bucket-sieved prime when its bucket holds x + M, and
// for the unsieved primes (the smallest, those of A and of the multiplier)
// a remainder of Q itself says it. What is left is 1 (a full relation), a
// prime below the large-prime bound (a partial), or the candidate is
// dropped. The relation is for A Q(x) = (A x + B)^2 - kn, so A's primes are
// added once each.
// The root test needs no division: (x + M - root) mod p is zero exactly
// when its product with c = floor((2^64 - 1) / p) + 1 is below c mod 2^64
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation",
// 2019), two multiplications per prime for its two roots.
// Cost per candidate: two products per medium prime, a scan of one bucket,
// and a division of the O(log n)-bit Q per prime factor found.
#pragma once
#include <cstdint>
#include <vector>

#include "siqs_factor_base.h"
#include "siqs_polynomial.h"
#include "siqs_relations.h"
#include "siqs_sieve.h"

namespace veltrum {

class SiqsTrialDivision {
 public:
  SiqsTrialDivision(const SiqsFactorBase& base, uint64_t large_prime_bound);

  // The relation at position pos (x = pos - M) of the last sieve run, when
  // Q(x) factors over the base with at most one large prime.
  bool Divide(const SiqsPolynomial& poly, const SiqsSieve& sieve, uint32_t pos,
              SiqsRelation* relation);

 private:
  bool DivideOut(Natural& value, uint32_t index, std::vector<uint32_t>* columns) const;
  // Whether Q(x) is a multiple of sieved prime i at position pos.
  bool RootAt(const SiqsPolynomial& poly, uint32_t i, uint32_t pos) const;

  const SiqsFactorBase& base_;
  std::vector<uint64_t> divisibility_;  // floor((2^64 - 1) / p) + 1 per prime
  uint64_t large_prime_bound_;
  std::vector<uint32_t> hits_;
};

}  // namespace veltrum
