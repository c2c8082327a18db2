// Turning sieve candidates into relations by trial division.
#include "siqs_trial_division.h"

#include <algorithm>

namespace veltrum {

namespace {

// The magnitude of a value of at most 128 bits in two words.
Words128 ToWords(const Natural& value) {
  Words128 words;
  // Limb i starts at bit i * kLimbBits, and limbs at or above bit 64 go into the high word.
  for (size_t i = 0; i < value.size(); ++i) {
    const size_t bit = i * kLimbBits;
    if (bit < 64) {
      words.low |= static_cast<uint64_t>(value[i]) << bit;
    } else {
      words.high |= static_cast<uint64_t>(value[i]) << (bit - 64);
    }
  }
  return words;
}

}  // namespace

SiqsTrialDivision::SiqsTrialDivision(const SiqsFactorBase& base, uint64_t large_prime_bound,
                                     unsigned two_word_bits)
    : base_(base),
      large_prime_bound_(std::min<uint64_t>(large_prime_bound, UINT32_MAX)),
      two_word_bits_(std::min(two_word_bits, 128u)) {
  root_tests_.reserve(base.Size());
  exact_.reserve(base.Size());
  for (uint32_t p : base.Primes()) {
    // p | 1 leaves odd primes as they are and gives 3 for 2, whose entry DivideTwoWords never
    // uses.
    root_tests_.push_back(UINT64_MAX / p + 1);
    exact_.emplace_back(p | 1);
  }
  scan_.resize(base.Size());
}

void SiqsTrialDivision::FindCandidatePrimes(const SiqsPolynomial& poly, const SiqsSieve& sieve,
                                            uint32_t pos) {
  const uint32_t medium_end = std::min(base_.Size(), sieve.FirstBucketPrime());
  // Written unconditionally and counted, without a branch per prime.
  uint32_t* const out = scan_.data();
  size_t count = 0;
  for (uint32_t i = 0; i < medium_end; ++i) {
    // pos + p - root is below 2^32: pos < 2^31 and p < 2^31.
    const uint32_t p = base_.Prime(i);
    const uint64_t c = root_tests_[i];
    // Adding p keeps the difference nonnegative when the root exceeds pos, since roots lie below
    // p. For example, with pos 10, root 3 and p 7, the value is 14, a multiple of 7, so the test
    // holds.
    const bool root = (pos + p - poly.Root1(i)) * c < c || (pos + p - poly.Root2(i)) * c < c;
    out[count] = i;
    // Every index is written, but only unsieved primes (the sieve says nothing of them) or root
    // hits advance count.
    count += !poly.Sieved(i) || root;
  }
  candidates_.assign(out, out + count);
  sieve.LargePrimesAt(pos, &candidates_);
  // A's primes past the medium range are not sieved, so no bucket holds them.
  for (uint32_t i : poly.AIndices()) {
    if (i >= medium_end) candidates_.push_back(i);
  }
}

bool SiqsTrialDivision::DivideTwoWords(Words128 value, std::vector<uint32_t>* columns,
                                       uint32_t* cofactor) const {
  for (uint32_t i : candidates_) {
    if (base_.Prime(i) == 2) {
      // Q is nonzero here because Divide returns early on zero, so the halving ends.
      for (; (value.low & 1) == 0; columns->push_back(1 + i)) {
        value.low = value.low >> 1 | value.high << 63;
        value.high >>= 1;
      }
      continue;
    }
    while (exact_[i].DivideExactly(value))
      columns->push_back(1 + i);
  }
  if (value.high != 0 || value.low >> 32 != 0) return false;
  *cofactor = static_cast<uint32_t>(value.low);
  return true;
}

bool SiqsTrialDivision::DivideNatural(Natural value, std::vector<uint32_t>* columns,
                                      uint32_t* cofactor) const {
  for (uint32_t i : candidates_) {
    const uint32_t p = base_.Prime(i);
    while (ModSmall(value, p) == 0) {
      DivSmall(value, p);
      columns->push_back(1 + i);
    }
  }
  if (BitLength(value) > 32) return false;
  *cofactor = static_cast<uint32_t>(ToU64(value));
  return true;
}

bool SiqsTrialDivision::Divide(const SiqsPolynomial& poly, const SiqsSieve& sieve, uint32_t pos,
                               SiqsRelation* relation) {
  const int64_t x = static_cast<int64_t>(pos) - poly.HalfInterval();
  const SignedNatural q = poly.Q(x);
  if (IsZero(q.magnitude)) return false;
  std::vector<uint32_t>& columns = relation->columns;
  columns.clear();
  // Column 0 is the sign. A's primes enter once each because the relation is for A Q(x), and the
  // divisions of Q may add them again.
  if (q.negative) columns.push_back(0);
  for (uint32_t i : poly.AIndices())
    columns.push_back(1 + i);
  FindCandidatePrimes(poly, sieve, pos);
  uint32_t cofactor = 0;
  const bool smooth = BitLength(q.magnitude) <= two_word_bits_
                          ? DivideTwoWords(ToWords(q.magnitude), &columns, &cofactor)
                          : DivideNatural(q.magnitude, &columns, &cofactor);
  // A cofactor of 1 gives a full relation, since the store treats large_prime 1 as full. Any other
  // cofactor below the bound gives a partial.
  if (!smooth || cofactor >= large_prime_bound_) return false;
  relation->large_prime = cofactor;
  relation->roots.assign(1, poly.AxPlusB(x).magnitude);
  relation->squared_primes.clear();
  return true;
}

}  // namespace veltrum
