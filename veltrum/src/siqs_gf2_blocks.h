// The GF(2) algebra of block Lanczos on 64-bit words: a sparse matrix B
// stored by columns (each column the list of its rows holding a one), blocks
// of 64 vectors (n x 64 matrices, one 64-bit word per row: bit j of word k
// is entry (k, j)) and 64 x 64 matrices (64 words, row i in word i).
// B^T B V is computed as two passes over the column lists, without forming
// B^T B; inner products V^T W and products V M go through eight 256-entry
// tables, one per byte of a word (the "method of four Russians").
// Cost: B^T B V in 2 w word XORs for w ones in B; V^T W and V M in 8 n word
// XORs plus 2,048 for the tables. Memory: the tables (16 KiB); B^T B V
// needs a block of B's row count as scratch.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veltrum {

// A sparse matrix over GF(2), column by column.
struct SparseGf2Matrix {
  uint32_t row_count = 0;
  std::vector<uint32_t> column_start{0};  // column c is rows[column_start[c], column_start[c + 1])
  std::vector<uint32_t> rows;

  uint32_t ColumnCount() const { return static_cast<uint32_t>(column_start.size() - 1); }
  void AddColumn(const std::vector<uint32_t>& column_rows);
};

using Gf2Block = std::vector<uint64_t>;  // n x 64

struct Gf2Square {  // 64 x 64
  uint64_t row[64] = {};

  bool IsZero() const;
  // This matrix with only the columns in mask kept (M S S^T).
  Gf2Square Masked(uint64_t mask) const;
};

Gf2Square Identity64();
Gf2Square operator*(const Gf2Square& a, const Gf2Square& b);
Gf2Square operator+(const Gf2Square& a, const Gf2Square& b);

// product = B v (one word per row of B).
void MultiplyB(const SparseGf2Matrix& b, const Gf2Block& v, Gf2Block* product);
// product = B^T B v; rows_scratch holds B v afterwards.
void MultiplyBtB(const SparseGf2Matrix& b, const Gf2Block& v, Gf2Block* rows_scratch,
                 Gf2Block* product);
// V^T W for blocks of the same length.
Gf2Square InnerProduct(const Gf2Block& v, const Gf2Block& w);
// sum += V M.
void MultiplyAdd(const Gf2Block& v, const Gf2Square& m, Gf2Block* sum);

}  // namespace veltrum
