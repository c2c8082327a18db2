// The relations of the quadratic sieve and their store. A relation says
// X^2 = (product of primes) mod n: X is a product of values A x + B, and the
// primes are matrix columns (0 for the sign -1, 1 + i for the i-th prime of
// the factor base) with repetition, times large primes squared. A partial
// relation has one prime L above the factor base (the large-prime
// variation, Lenstra and Manasse 1990); two partials with the same L
// multiply to a relation with L^2, which counts like a full one. Each
// partial is joined with the first one stored for its L (its cycles are
// those pairs). Duplicates (the same A x + B found twice) are dropped; they
// are told by a 64-bit hash of A x + B (a collision, below 10^-8 likely
// among the 400,000 relations and partials of 100 digits, only loses one).
// Cost: O(1) expected per relation added. Memory: about 340 bytes per
// relation or partial kept (measured with 22 columns and a root of three
// limbs, as at 100 digits: its columns, roots, hash and the containers).
#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "veltrum/natural.hpp"

namespace veltrum {

struct SiqsRelation {
  std::vector<Natural> roots;            // |A x + B| of each sieve relation in it
  std::vector<uint32_t> columns;         // with repetition
  std::vector<uint32_t> squared_primes;  // large primes whose square divides the product
  uint32_t large_prime = 1;              // a partial's prime above the base, else 1
};

class SiqsRelationStore {
 public:
  // Adds a full relation or a partial (large_prime > 1).
  void Add(SiqsRelation relation);
  // Full relations, and those joined from two partials.
  const std::vector<SiqsRelation>& Complete() const { return complete_; }
  size_t PartialCount() const { return partials_.size(); }
  size_t JoinedCount() const { return joined_; }

 private:
  std::vector<SiqsRelation> complete_;
  std::unordered_map<uint32_t, SiqsRelation> partials_;
  std::unordered_set<uint64_t> seen_;  // hashes of the values A x + B
  size_t joined_ = 0;
};

}  // namespace veltrum
