// The linear algebra of the quadratic sieve: subsets of relations whose
// exponent vectors add up to zero over GF(2), so that the product of their
// right sides is a square. The matrix B has a row per prime (odd exponents
// only) and a column per relation. First it is filtered (Pomerance and
// Smith, "Reduction of huge, sparse matrices over finite fields via created
// catastrophes", 1992): a relation holding a prime that no other relation
// holds can be in no subset, so such singletons are removed until none is
// left; while the relations then exceed the primes left by more than 80,
// the heaviest of the excess are dropped too (and singletons removed
// again), since 64 independent subsets are all that is used. What is left is
// solved by block Lanczos (siqs_block_lanczos.h) from 700 relations up, by
// dense elimination (siqs_dense_gf2.h) below, where it is faster.
// Cost: the filtering O(w) for w nonzero entries; then O(n w / 64 + n^2)
// word operations for n relations left (dense: O(n^3 / 64) below 700).
// Memory: O(w) words for B, and O(n) words for Lanczos.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "siqs_relations.h"
#include "veltrum/factor_budget.hpp"

namespace veltrum {

// Up to max_dependencies independent sets of indices into relations whose
// columns appear an even number of times in total; columns are below
// column_count. Empty when the budget runs out.
std::vector<std::vector<uint32_t>> SiqsFindDependencies(
    const std::vector<SiqsRelation>& relations, uint32_t column_count, size_t max_dependencies,
    const FactorBudget& budget = FactorBudget());

}  // namespace veltrum
