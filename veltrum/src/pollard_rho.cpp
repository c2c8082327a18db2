// Brent's rho on Montgomery residues.
#include "pollard_rho.h"

#include <algorithm>

#include "natural_arithmetic.h"
#include "veltrum/montgomery.hpp"

namespace veltrum {
namespace {

// Normalize trims r, so a zero residue becomes an empty Natural; the block check tests for this
// with empty().
Natural FromResidue(Montgomery::Residue r) {
  Normalize(r);
  return r;
}

// gcd(x, n) when it is a proper factor.
bool ProperFactor(const Natural& x, const Natural& n, Natural* factor) {
  Natural g = Gcd(x, n);
  // A gcd of 1 shows nothing, and a gcd of n means the batched differences vanished modulo n
  // itself.
  if (Compare(g, FromU64(1)) == 0 || Compare(g, n) == 0) return false;
  *factor = std::move(g);
  return true;
}

}  // namespace

bool PollardBrentRho(const Natural& n, uint32_t c, uint64_t steps, const FactorBudget& budget,
                     Natural* factor) {
  const Montgomery mont(n);
  using Residue = Montgomery::Residue;
  constexpr uint64_t kBlock = 128;
  // q holds the running product of the differences x - y, starting at Montgomery one.
  Residue cc, y, x, saved, q = mont.One(), diff, t;
  mont.MulSmall(cc, mont.One(), c);
  mont.MulSmall(y, mont.One(), 2);
  auto step = [&](Residue& v) {
    mont.Sqr(t, v);
    mont.Add(v, t, cc);
  };
  uint64_t done = 0;
  // Brent's stages double r: x is fixed at the stage's start, y runs r steps with no gcd, then the
  // next r steps are compared against x.
  for (uint64_t r = 1; done < steps; r <<= 1) {
    x = y;
    for (uint64_t i = 0; i < r; ++i)
      step(y);
    done += r;
    for (uint64_t k = 0; k < r && done < steps; k += kBlock) {
      if (budget.Exhausted()) return false;
      // saved keeps y at the block's start, so a block whose product reaches zero can be replayed
      // one difference at a time.
      saved = y;
      const uint64_t block = std::min(kBlock, r - k);
      for (uint64_t i = 0; i < block; ++i) {
        step(y);
        mont.Sub(diff, x, y);
        mont.Mul(q, q, diff);
      }
      done += block;
      Natural product = FromResidue(q);
      if (product.empty()) {  // the block closed a cycle modulo n or modulo a factor
        for (uint64_t i = 0; i < block; ++i) {
          step(saved);
          mont.Sub(diff, x, saved);
          if (ProperFactor(FromResidue(diff), n, factor)) return true;
        }
        // No single difference gave a proper factor, so the walk closed modulo n.
        return false;
      }
      if (ProperFactor(product, n, factor)) return true;
    }
  }
  return false;
}

}  // namespace veltrum
