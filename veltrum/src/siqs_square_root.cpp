// X and Y of a square congruence, and the gcd that splits n.
#include "siqs_square_root.h"

#include "natural_arithmetic.h"

namespace veltrum {

namespace {

// value = value * m mod n, kept below n once it outgrows it by a limb.
void MulSmallMod(Natural& value, uint32_t m, const Natural& n) {
  MulSmallAdd(value, m, 0);
  if (value.size() > n.size()) value = Mod(value, n);
}

}  // namespace

bool SiqsSquareRoot(const SiqsFactorBase& base, const Natural& n,
                    const std::vector<SiqsRelation>& relations, const std::vector<uint32_t>& subset,
                    Natural* factor) {
  Natural x = FromU64(1), y = FromU64(1);
  std::vector<uint32_t> exponents(base.Size() + 1, 0);
  for (uint32_t r : subset) {
    const SiqsRelation& relation = relations[r];
    for (const Natural& root : relation.roots)
      x = MulMod(x, root, n);
    for (uint32_t column : relation.columns)
      ++exponents[column];
    for (uint32_t prime : relation.squared_primes)
      MulSmallMod(y, prime, n);
  }
  for (uint32_t column = 1; column < exponents.size(); ++column) {
    if (exponents[column] % 2 != 0) return false;  // not a square: the subset is wrong
    for (uint32_t e = 0; e < exponents[column] / 2; ++e)
      MulSmallMod(y, base.Prime(column - 1), n);
  }
  y = Mod(y, n);
  Natural difference = Compare(x, y) >= 0 ? Sub(x, y) : Sub(y, x);
  Natural divisor = Gcd(difference, n);
  if (Compare(divisor, FromU64(1)) <= 0 || Compare(divisor, n) >= 0) return false;
  *factor = divisor;
  return true;
}

}  // namespace veltrum
