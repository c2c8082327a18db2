// Block Lanczos over GF(2) on random sparse matrices shaped like the
// quadratic sieve's (a few dense rows, most rows light): every set it
// returns sums to zero, the sets are independent, and there are as many as
// the null space allows, which a dense elimination here measures exactly.
// Then the degenerate shapes: duplicate and empty columns, rows that no
// column holds, and a matrix of rank 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "siqs_block_lanczos.h"
#include "test_support.h"

namespace veltrum::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kSizeDivisor = 5;  // the sanitizers run about ten times slower
#else
constexpr uint32_t kSizeDivisor = 1;
#endif

// A column of `weight` distinct rows: half of them among the first
// twentieth of the rows (the small primes), the rest uniform.
std::vector<uint32_t> RandomColumn(std::mt19937_64& rng, uint32_t rows, uint32_t weight) {
  std::vector<uint32_t> column;
  for (uint32_t k = 0; k < weight; ++k) {
    uint32_t range = k % 2 == 0 ? std::max(rows / 20, 1u) : rows;
    column.push_back(static_cast<uint32_t>(rng() % range));
  }
  std::sort(column.begin(), column.end());
  column.erase(std::unique(column.begin(), column.end()), column.end());
  return column;
}

SparseGf2Matrix RandomMatrix(std::mt19937_64& rng, uint32_t rows, uint32_t columns) {
  SparseGf2Matrix b;
  b.row_count = rows;
  for (uint32_t c = 0; c < columns; ++c)
    b.AddColumn(RandomColumn(rng, rows, 10 + static_cast<uint32_t>(rng() % 20)));
  return b;
}

std::vector<uint32_t> Column(const SparseGf2Matrix& b, uint32_t c) {
  return {b.rows.begin() + b.column_start[c], b.rows.begin() + b.column_start[c + 1]};
}

using Bits = std::vector<uint64_t>;

// The rank of bit vectors of equal length, by elimination.
size_t Rank(std::vector<Bits> vectors) {
  size_t rank = 0;
  const size_t bits = vectors.empty() ? 0 : vectors[0].size() * 64;
  for (size_t bit = 0; bit < bits && rank < vectors.size(); ++bit) {
    const size_t word = bit / 64;
    const uint64_t mask = uint64_t{1} << (bit % 64);
    size_t pivot = rank;
    while (pivot < vectors.size() && (vectors[pivot][word] & mask) == 0)
      ++pivot;
    if (pivot == vectors.size()) continue;
    std::swap(vectors[pivot], vectors[rank]);
    for (size_t r = rank + 1; r < vectors.size(); ++r) {
      if ((vectors[r][word] & mask) == 0) continue;
      for (size_t w = word; w < vectors[r].size(); ++w)
        vectors[r][w] ^= vectors[rank][w];
    }
    ++rank;
  }
  return rank;
}

// The dimension of B's null space: columns less the rank of its rows.
size_t NullDimension(const SparseGf2Matrix& b) {
  std::vector<Bits> rows(b.row_count, Bits((b.ColumnCount() + 63) / 64, 0));
  for (uint32_t c = 0; c < b.ColumnCount(); ++c) {
    for (uint32_t r : Column(b, c))
      rows[r][c / 64] ^= uint64_t{1} << (c % 64);
  }
  return b.ColumnCount() - Rank(std::move(rows));
}

// Checks that each set is nonempty, ascending, within the columns and sums
// to zero; returns the rank of the sets.
size_t CheckDependencies(const SparseGf2Matrix& b,
                         const std::vector<std::vector<uint32_t>>& dependencies) {
  std::vector<Bits> sets;
  for (const std::vector<uint32_t>& subset : dependencies) {
    EXPECT_FALSE(subset.empty());
    EXPECT_TRUE(std::is_sorted(subset.begin(), subset.end()));
    std::vector<uint8_t> parity(b.row_count, 0);
    Bits set((b.ColumnCount() + 63) / 64, 0);
    for (uint32_t c : subset) {
      EXPECT_LT(c, b.ColumnCount());
      if (c >= b.ColumnCount()) return 0;
      set[c / 64] |= uint64_t{1} << (c % 64);
      for (uint32_t r : Column(b, c))
        parity[r] ^= 1;
    }
    EXPECT_EQ(std::count(parity.begin(), parity.end(), 1), 0) << "a set that sums to nonzero";
    sets.push_back(std::move(set));
  }
  return Rank(std::move(sets));
}

struct RandomCase {
  uint32_t rows, surplus;  // columns = rows + surplus
};

// Sets found on matrices of 1,000 to 20,000 columns (a fifth of that under
// the sanitizers), with a surplus of columns from 0 to 200. The null space
// is at least the surplus (measured exactly up to 2,000 rows); Lanczos finds
// all of it when it is small, else 64 or a few less (62 to 64 seen).
TEST(VeltrumBlockLanczos, FindsIndependentDependenciesOfRandomMatrices) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("BlockLanczosRandom");
  const RandomCase cases[] = {{1000, 0},  {1000, 10},   {2000, 100}, {4000, 64},
                              {8000, 30}, {12000, 200}, {20000, 70}};
  for (const RandomCase& c : cases) {
    const uint32_t rows = c.rows / kSizeDivisor;
    SparseGf2Matrix b = RandomMatrix(rng, rows, rows + c.surplus);
    FactorBudget budget;
    auto dependencies = BlockLanczosDependencies(b, rng(), budget);
    size_t rank = CheckDependencies(b, dependencies);
    EXPECT_EQ(rank, dependencies.size()) << "dependent sets at " << rows << " rows";
    size_t null_dimension = rows <= 2000 ? NullDimension(b) : c.surplus;
    EXPECT_GE(rank, std::min<size_t>(null_dimension, 58))
        << rows << " rows, " << c.surplus << " more columns, null space " << null_dimension;
  }
}

struct DegenerateCase {
  const char* name;
  uint32_t rows, random_columns, duplicates, empty_columns, used_rows, patterns;
};

// Duplicate columns, empty columns, rows that no column holds, and a
// matrix whose columns are all one of three patterns (rank 3): the sets
// found sum to zero, are independent, and number min(null space, 58) or
// more.
TEST(VeltrumBlockLanczos, HandlesDegenerateMatrices) {
  VELTRUM_TRACE_SEED();
  std::mt19937_64 rng = SeededRandom("BlockLanczosDegenerate");
  const DegenerateCase cases[] = {
      {"duplicate columns", 2000, 1900, 150, 0, 2000, 0},
      {"empty columns", 1500, 1450, 0, 20, 1500, 0},
      {"rows no column holds", 3000, 1040, 0, 0, 1000, 0},
      {"rank 3", 1000, 0, 0, 0, 1000, 3},
      {"duplicates only", 1000, 0, 0, 0, 1000, 1200},
  };
  for (const DegenerateCase& c : cases) {
    SparseGf2Matrix b;
    b.row_count = c.rows;
    std::vector<std::vector<uint32_t>> columns;
    for (uint32_t k = 0; k < c.random_columns; ++k)
      columns.push_back(RandomColumn(rng, c.used_rows, 10 + static_cast<uint32_t>(rng() % 20)));
    for (uint32_t k = 0; k < c.duplicates; ++k)
      columns.push_back(columns[rng() % columns.size()]);
    columns.resize(columns.size() + c.empty_columns);
    std::vector<std::vector<uint32_t>> patterns;
    for (uint32_t k = 0; k < c.patterns; ++k)
      patterns.push_back(RandomColumn(rng, c.used_rows, 15));
    for (uint32_t k = 0; k < 2000 && c.patterns > 0; ++k)
      columns.push_back(patterns[rng() % c.patterns]);
    std::shuffle(columns.begin(), columns.end(), rng);
    for (const std::vector<uint32_t>& column : columns)
      b.AddColumn(column);
    auto dependencies = BlockLanczosDependencies(b, rng(), FactorBudget());
    size_t rank = CheckDependencies(b, dependencies);
    EXPECT_EQ(rank, dependencies.size()) << c.name;
    size_t null_dimension = NullDimension(b);
    EXPECT_GE(rank, std::min<size_t>(null_dimension, 58))
        << c.name << ": null space " << null_dimension;
  }
}

}  // namespace
}  // namespace veltrum::test
