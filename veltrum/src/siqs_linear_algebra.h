// The linear algebra of the quadratic sieve: subsets of relations whose
// exponent vectors add up to zero over GF(2), so that the product of their
// right sides is a square. First the structured part (Pomerance and Smith,
// "Reduction of huge, sparse matrices over finite fields via created
// catastrophes", 1992): relations holding a column that no other relation
// holds can be in no subset, so they are removed until none is left, and
// empty columns are dropped. The rest is solved densely: Gaussian
// elimination over 64-bit words on rows that carry the identity beside the
// matrix, so that rows reduced to zero name their subset.
// Cost: O(R C (R + C) / 64) word operations and R (R + C) / 8 bytes for
// R relations and C columns left; a few seconds at R = C = 8000.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "siqs_relations.h"

namespace veltrum {

// Up to max_dependencies sets of indices into relations whose columns
// appear an even number of times in total; columns are below column_count.
std::vector<std::vector<uint32_t>> SiqsFindDependencies(const std::vector<SiqsRelation>& relations,
                                                        uint32_t column_count,
                                                        size_t max_dependencies);

}  // namespace veltrum
