// Block Lanczos over GF(2): the iteration, the choice of the columns S_i,
// and the combination of its results into checked dependencies.
#include "siqs_block_lanczos.h"

#include <cstdio>
#include <utility>

namespace veltrum {

namespace {

constexpr int kStarts = 4;
constexpr uint64_t kAllColumns = ~uint64_t{0};

uint64_t SplitMix64(uint64_t* state) {
  uint64_t z = (*state += 0x9e3779b97f4a7c15);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

// Montgomery's selection: Gauss-Jordan elimination on [T | I] for
// T = V^T A V, pivoting first on the columns left out of the last
// selection. A column with a pivot joins S; one without has its row of the
// inverse cleared. winv is then S (S^T T S)^-1 S^T. False when some column
// is in neither this selection nor the last (the iteration broke down) or
// the inverse fails its check.
bool SelectColumns(const Gf2Square& t, uint64_t last_selected, Gf2Square* winv,
                   uint64_t* selected) {
  uint64_t left[64], right[64];
  int order[64];
  int count = 0;
  for (int i = 0; i < 64; ++i) {
    left[i] = t.row[i];
    right[i] = uint64_t{1} << i;
    if (((last_selected >> i) & 1) == 0) order[count++] = i;
  }
  for (int i = 0; i < 64; ++i) {
    if (((last_selected >> i) & 1) != 0) order[count++] = i;
  }
  auto swap_rows = [&](int a, int b) {
    std::swap(left[a], left[b]);
    std::swap(right[a], right[b]);
  };
  auto clear_column = [&](int pivot, const uint64_t* half, uint64_t bit) {
    for (int k = 0; k < 64; ++k) {
      if (k != pivot && (half[k] & bit) != 0) {
        left[k] ^= left[pivot];
        right[k] ^= right[pivot];
      }
    }
  };
  uint64_t chosen = 0;
  for (int i = 0; i < 64; ++i) {
    const int c = order[i];
    const uint64_t bit = uint64_t{1} << c;
    int j = i;
    while (j < 64 && (left[order[j]] & bit) == 0)
      ++j;
    if (j < 64) {
      swap_rows(c, order[j]);
      clear_column(c, left, bit);
      chosen |= bit;
      continue;
    }
    j = i;
    while (j < 64 && (right[order[j]] & bit) == 0)
      ++j;
    if (j == 64) return false;
    swap_rows(c, order[j]);
    clear_column(c, right, bit);
    left[c] = right[c] = 0;
  }
  for (int i = 0; i < 64; ++i)
    winv->row[i] = right[i];
  *selected = chosen;
  // W^-1 T is the identity on S.
  Gf2Square product = *winv * t;
  for (int i = 0; i < 64; ++i) {
    uint64_t expected = (chosen >> i) & 1 ? uint64_t{1} << i : 0;
    if ((product.row[i] & chosen) != expected) return false;
  }
  return (chosen | last_selected) == kAllColumns;
}

// The iteration from a random Y: x - Y and the last block V_m; false when
// it broke down or the budget ran out.
bool Iterate(const SparseGf2Matrix& b, uint64_t seed, const FactorBudget& budget,
             Gf2Block* x_minus_y, Gf2Block* v_last) {
  const size_t n = b.ColumnCount();
  Gf2Block y(n), v0, scratch, av(n), next(n);
  for (uint64_t& word : y)
    word = SplitMix64(&seed);
  MultiplyBtB(b, y, &scratch, &v0);
  Gf2Block v = v0, v1(n, 0), v2(n, 0), x(n, 0);
  Gf2Square winv1, winv2, vav1, vaav1;
  uint64_t selected1 = kAllColumns;
  const size_t step_limit = n / 60 + 20;
  for (size_t step = 0;; ++step) {
    if (step == step_limit || budget.Exhausted()) return false;
    MultiplyBtB(b, v, &scratch, &av);
    const Gf2Square vav = InnerProduct(v, av);
    if (vav.IsZero()) break;
    const Gf2Square vaav = InnerProduct(av, av);
    Gf2Square winv;
    uint64_t selected = 0;
    if (!SelectColumns(vav, selected1, &winv, &selected)) return false;
    MultiplyAdd(v, winv * InnerProduct(v, v0), &x);
    // V_{i+1} = A V_i S_i S_i^T + V_i D + V_{i-1} E + V_{i-2} F.
    const Gf2Square d = Identity64() + winv * (vaav.Masked(selected) + vav);
    const Gf2Square e = winv1 * vav.Masked(selected);
    const Gf2Square f =
        winv2 * (Identity64() + vav1 * winv1) * (vaav1.Masked(selected1) + vav1).Masked(selected);
    for (size_t k = 0; k < n; ++k)
      next[k] = av[k] & selected;
    MultiplyAdd(v, d, &next);
    MultiplyAdd(v1, e, &next);
    MultiplyAdd(v2, f, &next);
    std::swap(v2, v1);
    std::swap(v1, v);
    std::swap(v, next);
    winv2 = winv1;
    winv1 = winv;
    vav1 = vav;
    vaav1 = vaav;
    selected1 = selected;
  }
  for (size_t k = 0; k < n; ++k)
    x[k] ^= y[k];
  *x_minus_y = std::move(x);
  *v_last = std::move(v);
  return true;
}

// 128 bits: a set of columns of a two-block matrix [low | high].
struct Bits128 {
  uint64_t half[2] = {0, 0};

  bool Test(int i) const { return ((half[i / 64] >> (i % 64)) & 1) != 0; }
  void Flip(int i) { half[i / 64] ^= uint64_t{1} << (i % 64); }
  bool Any() const { return (half[0] | half[1]) != 0; }
};

// Column elimination of the matrix [low | high] (one row per word) in
// place, over the columns in `active`: row by row, the first active column
// holding a one there is added to the other active columns holding one and
// leaves the active set. On return the columns still active are zero and
// combination[j] names the original columns whose sum column j now is;
// the others are independent. Rows before a pivot's row are not touched:
// every active column is zero there already.
Bits128 EliminateColumns(Gf2Block* low, Gf2Block* high, Bits128 active, Bits128* combination) {
  for (int j = 0; j < 128; ++j) {
    combination[j] = Bits128();
    combination[j].Flip(j);
  }
  const size_t rows = low->size();
  for (size_t r = 0; r < rows && active.Any(); ++r) {
    Bits128 others;
    others.half[0] = (*low)[r] & active.half[0];
    others.half[1] = (*high)[r] & active.half[1];
    if (!others.Any()) continue;
    const int pivot = others.half[0] != 0 ? __builtin_ctzll(others.half[0])
                                          : 64 + __builtin_ctzll(others.half[1]);
    others.Flip(pivot);
    active.Flip(pivot);
    const uint64_t pivot_bit = uint64_t{1} << (pivot % 64);
    uint64_t* pivot_half = pivot < 64 ? low->data() : high->data();
    for (size_t k = r; k < rows; ++k) {
      if ((pivot_half[k] & pivot_bit) == 0) continue;
      (*low)[k] ^= others.half[0];
      (*high)[k] ^= others.half[1];
    }
    for (int j = 0; j < 128; ++j) {
      if (!others.Test(j)) continue;
      combination[j].half[0] ^= combination[pivot].half[0];
      combination[j].half[1] ^= combination[pivot].half[1];
    }
  }
  return active;
}

// The parity of the columns of [low | high] in the set.
bool Parity(uint64_t low, uint64_t high, const Bits128& set) {
  return (__builtin_popcountll((low & set.half[0]) ^ (high & set.half[1])) & 1) != 0;
}

// Up to 128 independent vectors that b takes to zero, from the columns of
// x - Y and V_m, as subsets of b's columns.
std::vector<std::vector<uint32_t>> Combine(const SparseGf2Matrix& b, Gf2Block x_minus_y,
                                           Gf2Block v_last) {
  const size_t n = b.ColumnCount();
  // Combinations of the 128 columns that B takes to zero.
  Gf2Block b_low, b_high;
  MultiplyB(b, x_minus_y, &b_low);
  MultiplyB(b, v_last, &b_high);
  Bits128 all;
  all.half[0] = all.half[1] = kAllColumns;
  Bits128 combination[128];
  const Bits128 zero_image = EliminateColumns(&b_low, &b_high, all, combination);
  // Those vectors, then the independent nonzero ones among them.
  Gf2Block low(n, 0), high(n, 0);
  for (size_t k = 0; k < n; ++k) {
    for (int j = 0; j < 128; ++j) {
      if (zero_image.Test(j) && Parity(x_minus_y[k], v_last[k], combination[j]))
        (j < 64 ? low : high)[k] |= uint64_t{1} << (j % 64);
    }
  }
  const Bits128 dependent = EliminateColumns(&low, &high, zero_image, combination);
  Bits128 independent;
  for (int h = 0; h < 2; ++h)
    independent.half[h] = zero_image.half[h] & ~dependent.half[h];
  // Each vector checked against B itself.
  MultiplyB(b, low, &b_low);
  MultiplyB(b, high, &b_high);
  for (uint32_t r = 0; r < b.row_count; ++r) {
    independent.half[0] &= ~b_low[r];
    independent.half[1] &= ~b_high[r];
  }
  std::vector<std::vector<uint32_t>> dependencies;
  for (int j = 0; j < 128; ++j) {
    if (!independent.Test(j)) continue;
    const Gf2Block& half = j < 64 ? low : high;
    std::vector<uint32_t> subset;
    for (uint32_t k = 0; k < n; ++k) {
      if ((half[k] >> (j % 64)) & 1) subset.push_back(k);
    }
    dependencies.push_back(std::move(subset));
  }
  return dependencies;
}

}  // namespace

std::vector<std::vector<uint32_t>> BlockLanczosDependencies(const SparseGf2Matrix& b, uint64_t seed,
                                                            const FactorBudget& budget) {
  for (int start = 0; start < kStarts; ++start) {
    Gf2Block x_minus_y, v_last;
    if (Iterate(b, seed + uint64_t{0x632be59bd9b4e019} * static_cast<uint64_t>(start), budget,
                &x_minus_y, &v_last)) {
      std::vector<std::vector<uint32_t>> dependencies = Combine(b, x_minus_y, v_last);
      if (!dependencies.empty()) return dependencies;
    }
    if (budget.Exhausted()) break;
  }
  return {};
}

}  // namespace veltrum
