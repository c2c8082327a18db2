// Products of sparse matrices, 64-wide blocks and 64 x 64 matrices over GF(2).
#include "siqs_gf2_blocks.h"

namespace veltrum {

namespace {

// table[b][byte] = XOR of the rows 8 b + t of m for the bits t of byte.
void ByteTables(const Gf2Square& m, uint64_t (*table)[256]) {
  // Each entry is built from one already computed: byte & (byte - 1) clears the lowest set bit,
  // then the row for that bit is XORed in. For example, byte 6 = table[b][4] ^ row[8 b + 1].
  for (int b = 0; b < 8; ++b) {
    table[b][0] = 0;
    for (unsigned byte = 1; byte < 256; ++byte) {
      unsigned low = static_cast<unsigned>(__builtin_ctz(byte));
      table[b][byte] = table[b][byte & (byte - 1)] ^ m.row[8 * b + low];
    }
  }
}

}  // namespace

// The closing entry pushed into column_start marks the new column's end. The rows are neither
// sorted nor checked against row_count.
void SparseGf2Matrix::AddColumn(const std::vector<uint32_t>& column_rows) {
  rows.insert(rows.end(), column_rows.begin(), column_rows.end());
  column_start.push_back(static_cast<uint32_t>(rows.size()));
}

bool Gf2Square::IsZero() const {
  for (uint64_t word : row) {
    if (word != 0) return false;
  }
  return true;
}

Gf2Square Gf2Square::Masked(uint64_t mask) const {
  Gf2Square result;
  for (int i = 0; i < 64; ++i)
    result.row[i] = row[i] & mask;
  return result;
}

Gf2Square Identity64() {
  Gf2Square result;
  for (int i = 0; i < 64; ++i)
    result.row[i] = uint64_t{1} << i;
  return result;
}

Gf2Square operator*(const Gf2Square& a, const Gf2Square& b) {
  Gf2Square result;
  for (int i = 0; i < 64; ++i) {
    uint64_t sum = 0;
    // Row i of the product is the XOR of b's rows j for the set bits j of a.row[i].
    for (uint64_t bits = a.row[i]; bits != 0; bits &= bits - 1)
      sum ^= b.row[__builtin_ctzll(bits)];
    result.row[i] = sum;
  }
  return result;
}

Gf2Square operator+(const Gf2Square& a, const Gf2Square& b) {
  Gf2Square result;
  for (int i = 0; i < 64; ++i)
    result.row[i] = a.row[i] ^ b.row[i];
  return result;
}

void MultiplyB(const SparseGf2Matrix& b, const Gf2Block& v, Gf2Block* product) {
  // assign zeroes every word first, so earlier contents of product are discarded. Each column's
  // word of v is then XORed into each row where that column holds a one.
  product->assign(b.row_count, 0);
  uint64_t* out = product->data();
  const uint32_t* rows = b.rows.data();
  for (uint32_t c = 0; c < b.ColumnCount(); ++c) {
    const uint64_t word = v[c];
    for (uint32_t k = b.column_start[c]; k < b.column_start[c + 1]; ++k)
      out[rows[k]] ^= word;
  }
}

void MultiplyBtB(const SparseGf2Matrix& b, const Gf2Block& v, Gf2Block* rows_scratch,
                 Gf2Block* product) {
  MultiplyB(b, v, rows_scratch);
  const uint64_t* bv = rows_scratch->data();
  const uint32_t* rows = b.rows.data();
  // Second pass: word c of B^T (B v) is the XOR of B v over the rows of column c. rows_scratch
  // keeps B v.
  product->resize(b.ColumnCount());
  for (uint32_t c = 0; c < b.ColumnCount(); ++c) {
    uint64_t word = 0;
    for (uint32_t k = b.column_start[c]; k < b.column_start[c + 1]; ++k)
      word ^= bv[rows[k]];
    (*product)[c] = word;
  }
}

Gf2Square InnerProduct(const Gf2Block& v, const Gf2Block& w) {
  // table[b][byte]: XOR of the w[k] whose v[k] has that byte b.
  uint64_t table[8][256] = {};
  // Each w[k] is XORed into eight buckets, one for each byte of v[k].
  for (size_t k = 0; k < v.size(); ++k) {
    const uint64_t word = v[k], other = w[k];
    for (int b = 0; b < 8; ++b)
      table[b][(word >> (8 * b)) & 255] ^= other;
  }
  Gf2Square result;
  for (int b = 0; b < 8; ++b) {
    for (int t = 0; t < 8; ++t) {
      uint64_t sum = 0;
      // (byte + 1) | (1 << t) steps through every byte with bit t set; for t = 1 that is 2, 3, 6,
      // 7, 10 and so on. Row 8 b + t is the XOR of the w[k] whose v[k] has bit 8 b + t set.
      for (unsigned byte = 1u << t; byte < 256; byte = (byte + 1) | (1u << t))
        sum ^= table[b][byte];
      result.row[8 * b + t] = sum;
    }
  }
  return result;
}

void MultiplyAdd(const Gf2Block& v, const Gf2Square& m, Gf2Block* sum) {
  uint64_t table[8][256];
  ByteTables(m, table);
  // Eight table lookups stand in for up to 64 row XORs per word. sum must already hold v.size()
  // words.
  for (size_t k = 0; k < v.size(); ++k) {
    const uint64_t word = v[k];
    uint64_t product = 0;
    for (int b = 0; b < 8; ++b)
      product ^= table[b][(word >> (8 * b)) & 255];
    (*sum)[k] ^= product;
  }
}

}  // namespace veltrum
