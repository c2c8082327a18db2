// Dependencies among the columns of a large sparse matrix B over GF(2) by
// Montgomery's block Lanczos algorithm (P. L. Montgomery, "A block Lanczos
// algorithm for finding dependencies over GF(2)", EUROCRYPT '95, LNCS 921):
// on the symmetric A = B^T B, from V_0 = A Y for a random n x 64 block Y,
// each step makes the block V_{i+1} A-orthogonal to the three before it
// (which makes it A-orthogonal to all of them), chooses the columns S_i of
// V_i with V_i^T A V_i invertible on them, and adds V_i W_i^-1 V_i^T V_0 to
// x, until V_m^T A V_m = 0; then A (x - Y) and A V_m are small. The 128
// columns of x - Y and V_m are combined by Gaussian elimination into
// vectors that B takes to zero, reduced to independent ones and each
// checked against B before it is returned; a run that breaks down (a
// column left out of two selections in a row, too many steps) starts again
// from a new Y.
// Cost: about n / 63 steps for n columns, each two passes over the w ones
// of B and about 56 n word XORs for the dense products: O(n w / 64 + n^2)
// word operations; a second or so for n = 60,000 and w = 20 n.
// Memory: eight blocks of n words, one of B's row count, and B itself:
// O(n) words beside the matrix.
// Suited to n of a thousand and more (the block of 64 needs n >> 64); the
// quadratic sieve solves smaller systems densely (siqs_linear_algebra.h).
#pragma once
#include <cstdint>
#include <vector>

#include "siqs_gf2_blocks.h"
#include "veltrum/factor_budget.hpp"

namespace veltrum {

// Linearly independent sets of columns of b (indices, ascending), each
// summing to zero: when the columns exceed the rank by k, usually all k of
// them for k < 64 and 62 to 64 for larger k. Empty when the budget ran out
// or four starts failed.
std::vector<std::vector<uint32_t>> BlockLanczosDependencies(const SparseGf2Matrix& b, uint64_t seed,
                                                            const FactorBudget& budget);

}  // namespace veltrum
