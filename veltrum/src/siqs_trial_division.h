// Trial division of the quadratic sieve's candidates: Q(x) is computed
// exactly and divided by the primes known to divide it. For a sieved prime
// p that is the case when x + M is one of its two roots mod p, for a
// bucket-sieved prime when its bucket holds x + M, and for the unsieved
// primes (the smallest, those of A and of the multiplier) a division of Q
// itself says it. What is left is 1 (a full relation), a prime below the
// large-prime bound (a partial), or the candidate is dropped. The relation
// is for A Q(x) = (A x + B)^2 - kn, so A's primes are added once each.
// The root test needs no division: (x + M - root) mod p is zero exactly
// when its product with c = floor((2^64 - 1) / p) + 1 is below c mod 2^64
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation",
// 2019). A Q of at most 128 bits (numbers to about 65 digits) is divided in
// two words by exact division (exact_divisor.h), a wider one as a Natural.
// Cost per candidate: two products per medium prime, a scan of one bucket,
// and a few products (or a division of the O(log n)-bit Q) per prime
// factor found. Memory: 40 bytes per prime of the base.
#pragma once
#include <cstdint>
#include <vector>

#include "exact_divisor.h"
#include "siqs_factor_base.h"
#include "siqs_polynomial.h"
#include "siqs_relations.h"
#include "siqs_sieve.h"

namespace veltrum {

class SiqsTrialDivision {
 public:
  // Values Q of up to two_word_bits bits (at most 128) take the two-word
  // path; 0 sends every one through the general one.
  SiqsTrialDivision(const SiqsFactorBase& base, uint64_t large_prime_bound,
                    unsigned two_word_bits = 128);

  // The relation at position pos (x = pos - M) of the last sieve run, when
  // Q(x) factors over the base with at most one large prime.
  bool Divide(const SiqsPolynomial& poly, const SiqsSieve& sieve, uint32_t pos,
              SiqsRelation* relation);

 private:
  // The indices of the primes that may divide Q at pos, into candidates_.
  void FindCandidatePrimes(const SiqsPolynomial& poly, const SiqsSieve& sieve, uint32_t pos);
  // Divides value by the candidate primes, their columns into columns; the
  // cofactor left when it is below 2^32, else false.
  bool DivideTwoWords(Words128 value, std::vector<uint32_t>* columns, uint32_t* cofactor) const;
  bool DivideNatural(Natural value, std::vector<uint32_t>* columns, uint32_t* cofactor) const;

  const SiqsFactorBase& base_;
  uint64_t large_prime_bound_;
  unsigned two_word_bits_;
  std::vector<uint64_t> root_tests_;  // floor((2^64 - 1) / p) + 1 per prime
  std::vector<ExactDivisor> exact_;   // per odd prime; the entry for 2 is unused
  std::vector<uint32_t> scan_;        // one slot per prime, for the root test's loop
  std::vector<uint32_t> candidates_;
};

}  // namespace veltrum
