// Singleton removal and dense elimination over GF(2).
#include "siqs_linear_algebra.h"

#include <algorithm>

namespace veltrum {

namespace {

// The columns present an odd number of times in a relation, ascending.
std::vector<uint32_t> OddColumns(const SiqsRelation& relation) {
  std::vector<uint32_t> columns = relation.columns;
  std::sort(columns.begin(), columns.end());
  std::vector<uint32_t> odd;
  for (size_t i = 0; i < columns.size();) {
    size_t j = i;
    while (j < columns.size() && columns[j] == columns[i])
      ++j;
    if ((j - i) % 2 == 1) odd.push_back(columns[i]);
    i = j;
  }
  return odd;
}

// Marks off the relations holding a column no other active relation holds,
// until none is left; returns the number of relations per column.
std::vector<uint32_t> RemoveSingletons(const std::vector<std::vector<uint32_t>>& rows,
                                       uint32_t column_count, std::vector<bool>* active) {
  std::vector<uint32_t> weight(column_count, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (uint32_t c : rows[r])
      ++weight[c];
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t r = 0; r < rows.size(); ++r) {
      if (!(*active)[r]) continue;
      bool singleton =
          std::any_of(rows[r].begin(), rows[r].end(), [&](uint32_t c) { return weight[c] == 1; });
      if (!singleton) continue;
      (*active)[r] = false;
      for (uint32_t c : rows[r])
        --weight[c];
      changed = true;
    }
  }
  return weight;
}

}  // namespace

std::vector<std::vector<uint32_t>> SiqsFindDependencies(const std::vector<SiqsRelation>& relations,
                                                        uint32_t column_count,
                                                        size_t max_dependencies) {
  std::vector<std::vector<uint32_t>> rows;
  rows.reserve(relations.size());
  for (const SiqsRelation& relation : relations)
    rows.push_back(OddColumns(relation));
  std::vector<bool> active(rows.size(), true);
  std::vector<uint32_t> weight = RemoveSingletons(rows, column_count, &active);

  std::vector<uint32_t> column_of(column_count, UINT32_MAX);
  uint32_t columns = 0;
  for (uint32_t c = 0; c < column_count; ++c) {
    if (weight[c] > 0) column_of[c] = columns++;
  }
  // Rows beyond the columns plus the subsets wanted only lengthen the work.
  std::vector<uint32_t> kept;
  for (uint32_t r = 0; r < rows.size() && kept.size() < columns + max_dependencies; ++r) {
    if (active[r]) kept.push_back(r);
  }
  size_t row_count = kept.size();
  size_t width = (columns + row_count + 63) / 64;
  std::vector<uint64_t> matrix(row_count * width, 0);
  auto set_bit = [&](size_t row, size_t bit) {
    matrix[row * width + bit / 64] |= uint64_t{1} << (bit % 64);
  };
  for (size_t r = 0; r < row_count; ++r) {
    for (uint32_t c : rows[kept[r]])
      set_bit(r, column_of[c]);
    set_bit(r, columns + r);
  }

  // Forward elimination: below the rank, rows have no bits left in the
  // columns already passed, so each XOR starts at the pivot's word.
  size_t rank = 0;
  for (uint32_t c = 0; c < columns && rank < row_count; ++c) {
    size_t word = c / 64;
    uint64_t bit = uint64_t{1} << (c % 64);
    size_t pivot = rank;
    while (pivot < row_count && (matrix[pivot * width + word] & bit) == 0)
      ++pivot;
    if (pivot == row_count) continue;
    if (pivot != rank) {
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
  for (size_t r = rank; r < row_count && dependencies.size() < max_dependencies; ++r) {
    std::vector<uint32_t> subset;
    for (size_t k = 0; k < row_count; ++k) {
      size_t bit = columns + k;
      if ((matrix[r * width + bit / 64] >> (bit % 64)) & 1) subset.push_back(kept[k]);
    }
    if (!subset.empty()) dependencies.push_back(std::move(subset));
  }
  return dependencies;
}

}  // namespace veltrum
