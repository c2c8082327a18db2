// Filtering the relations' matrix, then block Lanczos or dense elimination.
#include "siqs_linear_algebra.h"

#include <algorithm>

#include "siqs_block_lanczos.h"
#include "siqs_dense_gf2.h"

namespace veltrum {

namespace {

// Relations kept beyond the primes left: enough for 64 subsets.
constexpr size_t kExcessRelations = 80;
// From this many relations on, block Lanczos is faster than dense
// elimination (random matrices of 20 ones a column, 80 more columns than
// rows, best of five on a loaded machine: 1.1 against 0.8 ms at 480
// columns, equal at 680, 3.3 against 9 ms at 1,080 and 71 against 609 ms
// at 4,080).
constexpr size_t kLanczosFromRelations = 700;
// Lanczos's random start, fixed so that a run can be repeated.
constexpr uint64_t kLanczosSeed = 0x5eed;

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

// The relations' odd columns, which relations hold each column, and which
// relations are still in the matrix.
class RelationFilter {
 public:
  RelationFilter(const std::vector<SiqsRelation>& relations, uint32_t column_count)
      : weight_(column_count, 0), active_(relations.size(), true) {
    odd_.reserve(relations.size());
    for (const SiqsRelation& relation : relations) {
      odd_.push_back(OddColumns(relation));
      for (uint32_t c : odd_.back())
        ++weight_[c];
    }
    holder_start_.assign(column_count + 1, 0);
    for (uint32_t c = 0; c < column_count; ++c)
      holder_start_[c + 1] = holder_start_[c] + weight_[c];
    holders_.resize(holder_start_.back());
    std::vector<uint32_t> next(holder_start_.begin(), holder_start_.end() - 1);
    for (uint32_t r = 0; r < odd_.size(); ++r) {
      for (uint32_t c : odd_[r])
        holders_[next[c]++] = r;
    }
  }

  // Singleton removal, then the excess, until neither is left.
  void Run(size_t excess) {
    for (uint32_t c = 0; c < weight_.size(); ++c) {
      if (weight_[c] == 1) singletons_.push_back(c);
    }
    for (;;) {
      RemoveSingletons();
      size_t columns =
          std::count_if(weight_.begin(), weight_.end(), [](uint32_t w) { return w > 0; });
      size_t relations = std::count(active_.begin(), active_.end(), true);
      if (relations <= columns + excess) return;
      DropHeaviest(relations - columns - excess);
    }
  }

  // The matrix of the relations left, and their indices.
  SparseGf2Matrix Matrix(std::vector<uint32_t>* kept) const {
    std::vector<uint32_t> row_of(weight_.size(), 0);
    SparseGf2Matrix b;
    for (uint32_t c = 0; c < weight_.size(); ++c) {
      if (weight_[c] > 0) row_of[c] = b.row_count++;
    }
    std::vector<uint32_t> rows;
    for (uint32_t r = 0; r < odd_.size(); ++r) {
      if (!active_[r]) continue;
      kept->push_back(r);
      rows.clear();
      for (uint32_t c : odd_[r])
        rows.push_back(row_of[c]);
      b.AddColumn(rows);
    }
    return b;
  }

 private:
  void Deactivate(uint32_t r) {
    active_[r] = false;
    for (uint32_t c : odd_[r]) {
      if (--weight_[c] == 1) singletons_.push_back(c);
    }
  }

  void RemoveSingletons() {
    while (!singletons_.empty()) {
      uint32_t c = singletons_.back();
      singletons_.pop_back();
      if (weight_[c] != 1) continue;
      for (uint32_t k = holder_start_[c]; k < holder_start_[c + 1]; ++k) {
        if (active_[holders_[k]]) {
          Deactivate(holders_[k]);
          break;
        }
      }
    }
  }

  void DropHeaviest(size_t count) {
    std::vector<uint32_t> order;
    for (uint32_t r = 0; r < odd_.size(); ++r) {
      if (active_[r]) order.push_back(r);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return odd_[a].size() > odd_[b].size(); });
    for (size_t k = 0; k < count; ++k)
      Deactivate(order[k]);
  }

  std::vector<std::vector<uint32_t>> odd_;
  std::vector<uint32_t> weight_;  // active relations holding each column
  std::vector<bool> active_;
  std::vector<uint32_t> holder_start_, holders_;
  std::vector<uint32_t> singletons_;
};

}  // namespace

std::vector<std::vector<uint32_t>> SiqsFindDependencies(const std::vector<SiqsRelation>& relations,
                                                        uint32_t column_count,
                                                        size_t max_dependencies,
                                                        const FactorBudget& budget) {
  RelationFilter filter(relations, column_count);
  filter.Run(kExcessRelations);
  std::vector<uint32_t> kept;
  const SparseGf2Matrix b = filter.Matrix(&kept);
  std::vector<std::vector<uint32_t>> dependencies =
      b.ColumnCount() >= kLanczosFromRelations ? BlockLanczosDependencies(b, kLanczosSeed, budget)
                                               : DenseGf2Dependencies(b, max_dependencies);
  if (dependencies.size() > max_dependencies) dependencies.resize(max_dependencies);
  for (std::vector<uint32_t>& subset : dependencies) {
    for (uint32_t& index : subset)
      index = kept[index];
  }
  return dependencies;
}

}  // namespace veltrum
