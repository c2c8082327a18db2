// Dependencies among the columns of a small GF(2) matrix by dense Gaussian
// elimination: each column of B becomes a row of bits, with a row of the
// identity beside it, and the rows reduced to zero name their subsets.
// Faster than block Lanczos (siqs_block_lanczos.h) up to about 700
// columns, where Lanczos's blocks of 64 are too coarse (it needs n >> 64).
// Cost: O(n m (n + m) / 64) word operations and n (n + m) / 8 bytes for n
// columns and m rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "siqs_gf2_blocks.h"

namespace veltrum {

// Up to max_dependencies independent sets of columns of b (ascending
// indices) that sum to zero.
std::vector<std::vector<uint32_t>> DenseGf2Dependencies(const SparseGf2Matrix& b,
                                                        size_t max_dependencies);

}  // namespace veltrum
