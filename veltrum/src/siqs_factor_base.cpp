// Multiplier choice and factor base of the quadratic sieve.
#include "siqs_factor_base.h"

#include <cmath>
#include <iterator>

#include "small_prime_field.h"
#include "small_primes.h"

namespace veltrum {

namespace {

constexpr uint32_t kMultipliers[] = {1,  2,  3,  5,  6,  7,  10, 11, 13, 14, 15, 17, 19, 21, 22,
                                     23, 26, 29, 30, 31, 33, 34, 35, 37, 38, 39, 41, 42, 43, 46,
                                     47, 51, 53, 55, 57, 58, 59, 61, 62, 65, 66, 67, 69, 70, 71,
                                     73, 77, 78, 79, 82, 83, 85, 86, 87, 89, 91, 93, 94, 95, 97};

// Primes below this bound score a multiplier.
constexpr uint32_t kScoredPrimeBound = 1000;

double ScoreTwo(uint32_t kn_mod_8) {
  double log2 = std::log(2.0);
  if (kn_mod_8 % 2 == 0) return log2;  // k even
  if (kn_mod_8 == 1) return 2 * log2;
  if (kn_mod_8 == 5) return log2;
  return 0.5 * log2;
}

// A bound likely above the primes of a factor base of this size: the
// (5 size / 2)-th prime, by Rosser's bound p_k < k (ln k + ln ln k).
uint32_t LikelyBound(uint32_t size) {
  const double k = std::max(6.0, 2.5 * size);
  return static_cast<uint32_t>(
      std::min<double>(k * (std::log(k) + std::log(std::log(k))), kSmallPrimeLimit));
}

}  // namespace

uint32_t SiqsFactorBase::ChooseMultiplier(const Natural& n) {
  std::vector<uint32_t> scored_primes, n_mod_p;
  for (uint32_t p : OddPrimesUpTo(kScoredPrimeBound)) {
    if (p >= kScoredPrimeBound) break;
    scored_primes.push_back(p);
    n_mod_p.push_back(ModSmall(n, p));
  }
  double best_score = -1e300;
  uint32_t best = 1;
  uint32_t n_mod_8 = ModSmall(n, 8);
  for (uint32_t k : kMultipliers) {
    double score = -0.5 * std::log(static_cast<double>(k)) + ScoreTwo(k * n_mod_8 % 8);
    for (size_t i = 0; i < scored_primes.size(); ++i) {
      uint32_t p = scored_primes[i];
      double logp = std::log(static_cast<double>(p));
      if (k % p == 0) {
        score += logp / p;
      } else if (IsQuadraticResidue(static_cast<uint32_t>(uint64_t{k} * n_mod_p[i] % p), p)) {
        score += 2 * logp / (p - 1);
      }
    }
    if (score > best_score) {
      best_score = score;
      best = k;
    }
  }
  return best;
}

SiqsFactorBase::SiqsFactorBase(const Natural& n, uint32_t size)
    : multiplier_(ChooseMultiplier(n)), kn_(n) {
  MulSmallAdd(kn_, multiplier_, 0);
  primes_.push_back(2);
  sqrt_kn_.push_back(ModSmall(kn_, 2));
  // About half of the primes have kn as a residue: the smallest table of
  // primes likely to hold enough, and the largest if it does not.
  const std::vector<uint32_t>* primes = &OddPrimesUpTo(LikelyBound(size));
  for (size_t i = 0; primes_.size() < size; ++i) {
    if (i == primes->size()) {
      if (primes == &OddSmallPrimes()) break;
      primes = &OddSmallPrimes();
    }
    const uint32_t p = (*primes)[i];
    uint32_t n_mod_p = ModSmall(n, p);
    if (n_mod_p == 0) {
      factor_of_n_ = p;
      return;
    }
    if (multiplier_ % p == 0) {
      primes_.push_back(p);
      sqrt_kn_.push_back(0);
      continue;
    }
    uint32_t kn_mod_p = static_cast<uint32_t>(uint64_t{multiplier_} * n_mod_p % p);
    if (!IsQuadraticResidue(kn_mod_p, p)) continue;
    primes_.push_back(p);
    sqrt_kn_.push_back(SqrtModPrime(kn_mod_p, p));
  }
}

}  // namespace veltrum
