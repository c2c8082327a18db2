// Dense Gaussian elimination over GF(2) with the identity carried beside.
#include "siqs_dense_gf2.h"

#include <algorithm>

namespace veltrum {

std::vector<std::vector<uint32_t>> DenseGf2Dependencies(const SparseGf2Matrix& b,
                                                        size_t max_dependencies) {
  // row_count is B's column count and columns is B's row count, because each column of B becomes a
  // row here. Its first `columns` bits hold that column's entries and the next row_count bits hold
  // an identity row. For example, B with 3 rows and 5 columns gives width = (3 + 5 + 63) / 64 = 1
  // word per row.
  const size_t row_count = b.ColumnCount(), columns = b.row_count;
  const size_t width = (columns + row_count + 63) / 64;
  std::vector<uint64_t> matrix(row_count * width, 0);
  auto flip_bit = [&](size_t row, size_t bit) {
    matrix[row * width + bit / 64] ^= uint64_t{1} << (bit % 64);
  };
  for (size_t r = 0; r < row_count; ++r) {
    for (uint32_t k = b.column_start[r]; k < b.column_start[r + 1]; ++k)
      flip_bit(r, b.rows[k]);
    flip_bit(r, columns + r);
  }

  // Forward elimination: below the rank, rows have no bits left in the
  // columns already passed, so each XOR starts at the pivot's word.
  size_t rank = 0;
  // The loop stops once every row holds a pivot, since no row is left to search.
  for (size_t c = 0; c < columns && rank < row_count; ++c) {
    size_t word = c / 64;
    uint64_t bit = uint64_t{1} << (c % 64);
    size_t pivot = rank;
    while (pivot < row_count && (matrix[pivot * width + word] & bit) == 0)
      ++pivot;
    if (pivot == row_count) continue;
    if (pivot != rank) {
      // Only the words from the pivot's word on are swapped: both rows are at or below the rank,
      // so their earlier words are already zero.
      std::swap_ranges(matrix.begin() + pivot * width + word, matrix.begin() + (pivot + 1) * width,
                       matrix.begin() + rank * width + word);
    }
    const uint64_t* source = &matrix[rank * width];
    for (size_t r = rank + 1; r < row_count; ++r) {
      uint64_t* target = &matrix[r * width];
      if ((target[word] & bit) == 0) continue;
      for (size_t w = word; w < width; ++w)
        target[w] ^= source[w];
    }
    ++rank;
  }

  std::vector<std::vector<uint32_t>> dependencies;
  // Rows from the rank on have no bits left in B's part, so the identity bits they carry name
  // columns of B that sum to zero. Row operations keep those identity parts independent.
  for (size_t r = rank; r < row_count && dependencies.size() < max_dependencies; ++r) {
    std::vector<uint32_t> subset;
    for (size_t k = 0; k < row_count; ++k) {
      size_t bit = columns + k;
      if ((matrix[r * width + bit / 64] >> (bit % 64)) & 1)
        subset.push_back(static_cast<uint32_t>(k));
    }
    if (!subset.empty()) dependencies.push_back(std::move(subset));
  }
  return dependencies;
}

}  // namespace veltrum
