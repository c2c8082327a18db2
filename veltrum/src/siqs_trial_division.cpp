// Turning sieve candidates into relations by trial division.
#include "siqs_trial_division.h"

#include <algorithm>

namespace veltrum {

SiqsTrialDivision::SiqsTrialDivision(const SiqsFactorBase& base, uint64_t large_prime_bound)
    : base_(base), large_prime_bound_(std::min<uint64_t>(large_prime_bound, UINT32_MAX)) {
  divisibility_.reserve(base.Size());
  for (uint32_t p : base.Primes())
    divisibility_.push_back(UINT64_MAX / p + 1);
}

bool SiqsTrialDivision::RootAt(const SiqsPolynomial& poly, uint32_t i, uint32_t pos) const {
  // pos + p - root is below 2^32: pos < 2^31 and p < 2^31.
  const uint32_t p = base_.Prime(i);
  const uint64_t c = divisibility_[i];
  return (pos + p - poly.Root1(i)) * c < c || (pos + p - poly.Root2(i)) * c < c;
}

bool SiqsTrialDivision::DivideOut(Natural& value, uint32_t index,
                                  std::vector<uint32_t>* columns) const {
  uint32_t p = base_.Prime(index);
  bool divided = false;
  while (ModSmall(value, p) == 0) {
    DivSmall(value, p);
    columns->push_back(1 + index);
    divided = true;
  }
  return divided;
}

bool SiqsTrialDivision::Divide(const SiqsPolynomial& poly, const SiqsSieve& sieve, uint32_t pos,
                               SiqsRelation* relation) {
  int64_t x = static_cast<int64_t>(pos) - poly.HalfInterval();
  SignedNatural q = poly.Q(x);
  if (IsZero(q.magnitude)) return false;
  std::vector<uint32_t>& columns = relation->columns;
  columns.clear();
  if (q.negative) columns.push_back(0);
  for (uint32_t i : poly.AIndices())
    columns.push_back(1 + i);
  Natural& value = q.magnitude;
  uint32_t medium_end = std::min(base_.Size(), sieve.FirstBucketPrime());
  for (uint32_t i = 0; i < medium_end; ++i) {
    if (poly.Sieved(i) && !RootAt(poly, i, pos)) continue;
    DivideOut(value, i, &columns);
  }
  hits_.clear();
  sieve.LargePrimesAt(pos, &hits_);
  for (uint32_t i : poly.AIndices()) {
    if (i >= medium_end) hits_.push_back(i);
  }
  for (uint32_t i : hits_)
    DivideOut(value, i, &columns);
  if (BitLength(value) > 32) return false;
  uint64_t cofactor = ToU64(value);
  if (cofactor >= large_prime_bound_) return false;
  relation->large_prime = static_cast<uint32_t>(cofactor);
  relation->roots.assign(1, poly.AxPlusB(x).magnitude);
  relation->squared_primes.clear();
  return true;
}

}  // namespace veltrum
