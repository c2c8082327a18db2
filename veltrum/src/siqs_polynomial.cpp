// A and B of the self-initializing quadratic sieve, and the sieve roots.
#include "siqs_polynomial.h"

#include <algorithm>
#include <cmath>

#include "natural_arithmetic.h"
#include "small_prime_field.h"

namespace veltrum {

namespace {

// The primes of A are drawn near this size where the factor base reaches
// it: large enough that A has few primes to lose from the sieve, small
// enough that many distinct A exist.
constexpr double kPreferredAPrime = 2000;
constexpr int kAttemptsPerA = 200;

double Log(const Natural& a) {
  size_t bits = BitLength(a);
  if (bits <= 64) return std::log(static_cast<double>(ToU64(a)));
  Natural top = a;
  ShiftRight(top, bits - 64);
  return std::log(static_cast<double>(ToU64(top))) + (bits - 64) * std::log(2.0);
}

uint32_t AddMod(uint32_t a, uint32_t b, uint32_t p) {
  uint32_t sum = a + b;  // a, b < p < 2^31
  return sum >= p ? sum - p : sum;
}

uint32_t SubMod(uint32_t a, uint32_t b, uint32_t p) {
  return a >= b ? a - b : a + p - b;
}

}  // namespace

SiqsPolynomial::SiqsPolynomial(const SiqsFactorBase& base, uint32_t half_interval,
                               uint32_t first_sieved, uint64_t seed)
    : base_(base),
      half_interval_(half_interval),
      first_sieved_(first_sieved),
      random_(seed),
      sieved_(base.Size()),
      root1_(base.Size()),
      root2_(base.Size()) {}

void SiqsPolynomial::NewA() {
  ChooseAFactors();
  a_ = FromU64(1);
  for (uint32_t i : a_indices_)
    MulSmallAdd(a_, base_.Prime(i), 0);
  ComputeBTerms();
  b_signs_.assign(a_indices_.size(), 1);
  b_ = {};
  for (const Natural& term : b_terms_)
    b_ = Plus(b_, SignedNatural{term, false});
  ComputeC();
  ComputeRoots();
}

// s - 1 primes drawn near (target)^(1/s), then the one that brings the
// product closest to the target sqrt(2 kn) / M.
void SiqsPolynomial::ChooseAFactors() {
  Natural target = Isqrt(Add(base_.Kn(), base_.Kn()));
  DivSmall(target, half_interval_);
  double log_target = Log(target);
  uint32_t size = base_.Size();
  uint32_t lowest = first_sieved_;
  while (lowest < size && base_.SqrtKn(lowest) == 0)
    ++lowest;
  double preferred = std::min(kPreferredAPrime, static_cast<double>(base_.Prime(size / 2)));
  size_t count = std::max<long>(2, std::lround(log_target / std::log(preferred)));
  double each = std::exp(log_target / count);
  const std::vector<uint32_t>& primes = base_.Primes();
  auto nearest = [&](double value) {
    uint32_t i =
        static_cast<uint32_t>(std::lower_bound(primes.begin(), primes.end(),
                                               static_cast<uint32_t>(std::min(value, 4e9))) -
                              primes.begin());
    return std::clamp<uint32_t>(i, lowest, size - 1);
  };
  uint32_t center = nearest(each);
  // The pool around the centre widens whenever its draws keep repeating an A.
  for (uint32_t span = std::max<uint32_t>(3 * static_cast<uint32_t>(count), 12);; span *= 2) {
    uint32_t from = center > lowest + span ? center - span : lowest;
    uint32_t to = std::min(size - 1, from + 2 * span);
    bool whole_base = from == lowest && to == size - 1;
    for (int attempt = 0; attempt < kAttemptsPerA; ++attempt) {
      std::vector<uint32_t> chosen = DrawAFactors(from, to, count - 1);
      Natural product = FromU64(1);
      for (uint32_t i : chosen)
        MulSmallAdd(product, base_.Prime(i), 0);
      chosen.push_back(NearestUnused(nearest(std::exp(log_target - Log(product))), chosen));
      std::sort(chosen.begin(), chosen.end());
      if (used_a_.insert(chosen).second || (whole_base && attempt + 1 == kAttemptsPerA)) {
        a_indices_ = chosen;
        return;
      }
    }
  }
}

std::vector<uint32_t> SiqsPolynomial::DrawAFactors(uint32_t from, uint32_t to, size_t count) {
  std::vector<uint32_t> chosen;
  while (chosen.size() < count) {
    uint32_t i = from + static_cast<uint32_t>(random_() % (to - from + 1));
    if (base_.SqrtKn(i) != 0 && std::find(chosen.begin(), chosen.end(), i) == chosen.end())
      chosen.push_back(i);
  }
  return chosen;
}

// The unused prime of the base nearest index i that does not divide k,
// searching outwards.
uint32_t SiqsPolynomial::NearestUnused(uint32_t i, const std::vector<uint32_t>& chosen) const {
  auto usable = [&](uint32_t j) {
    return j >= first_sieved_ && j < base_.Size() && base_.SqrtKn(j) != 0 &&
           std::find(chosen.begin(), chosen.end(), j) == chosen.end();
  };
  for (uint32_t step = 0; step < base_.Size(); ++step) {
    if (usable(i + step)) return i + step;
    if (i >= step && usable(i - step)) return i - step;
  }
  return i;
}

void SiqsPolynomial::ComputeBTerms() {
  b_terms_.clear();
  for (uint32_t i : a_indices_) {
    uint32_t q = base_.Prime(i);
    Natural cofactor = a_;
    DivSmall(cofactor, q);
    uint64_t gamma = uint64_t{base_.SqrtKn(i)} * InverseMod32(ModSmall(cofactor, q), q) % q;
    if (gamma > q / 2) gamma = q - gamma;
    MulSmallAdd(cofactor, static_cast<uint32_t>(gamma), 0);
    b_terms_.push_back(cofactor);
  }
}

void SiqsPolynomial::ComputeC() {
  // B^2 < kn because |B| < A s / 2 and A is near sqrt(2 kn) / M.
  Natural numerator = Sub(base_.Kn(), Square(b_.magnitude));
  c_ = {Div(numerator, a_), true};
}

void SiqsPolynomial::ComputeRoots() {
  uint32_t size = base_.Size(), terms = static_cast<uint32_t>(a_indices_.size());
  b_steps_.assign(size_t{terms} * size, 0);
  for (uint32_t i = 0; i < size; ++i) {
    uint32_t p = base_.Prime(i);
    sieved_[i] = i >= first_sieved_ && base_.SqrtKn(i) != 0 &&
                 !std::binary_search(a_indices_.begin(), a_indices_.end(), i);
    if (!sieved_[i]) continue;
    uint32_t a_inverse = InverseMod32(ModSmall(a_, p), p);
    uint32_t b = ModSmall(b_.magnitude, p);
    if (b_.negative) b = SubMod(0, b, p);
    uint32_t t = base_.SqrtKn(i), shift = half_interval_ % p;
    root1_[i] = AddMod(static_cast<uint32_t>(uint64_t{a_inverse} * SubMod(t, b, p) % p), shift, p);
    root2_[i] =
        AddMod(static_cast<uint32_t>(uint64_t{a_inverse} * SubMod(p - t, b, p) % p), shift, p);
    for (uint32_t l = 0; l < terms; ++l) {
      uint64_t step = 2 * uint64_t{ModSmall(b_terms_[l], p)} * a_inverse % p;
      b_steps_[size_t{l} * size + i] = static_cast<uint32_t>(step);
    }
  }
}

void SiqsPolynomial::NextB(uint32_t i) {
  uint32_t v = static_cast<uint32_t>(__builtin_ctz(i));
  b_signs_[v] = -b_signs_[v];
  SignedNatural twice = {Add(b_terms_[v], b_terms_[v]), b_signs_[v] < 0};
  b_ = Plus(b_, twice);
  ComputeC();
  // The roots a^-1 (+-t - B) move by -sign 2 B_v / A. Branch-free sums and
  // differences mod p (the smaller of r and r -+ p, as unsigned values), so
  // that the compiler can vectorize the loop; primes that are not sieved
  // have a step of 0 and keep their roots.
  const uint32_t size = base_.Size();
  const uint32_t* const steps = &b_steps_[size_t{v} * size];
  const uint32_t* const primes = base_.Primes().data();
  uint32_t* const root1 = root1_.data();
  uint32_t* const root2 = root2_.data();
  if (b_signs_[v] < 0) {
    for (uint32_t k = 0; k < size; ++k) {
      const uint32_t p = primes[k], r1 = root1[k] + steps[k], r2 = root2[k] + steps[k];
      root1[k] = std::min(r1, r1 - p);
      root2[k] = std::min(r2, r2 - p);
    }
  } else {
    for (uint32_t k = 0; k < size; ++k) {
      const uint32_t p = primes[k], r1 = root1[k] - steps[k], r2 = root2[k] - steps[k];
      root1[k] = std::min(r1, r1 + p);
      root2[k] = std::min(r2, r2 + p);
    }
  }
}

SignedNatural SiqsPolynomial::AxPlusB(int64_t x) const {
  return Plus(TimesSmall(SignedNatural{a_, false}, x), b_);
}

SignedNatural SiqsPolynomial::Q(int64_t x) const {
  SignedNatural ax = TimesSmall(SignedNatural{a_, false}, x);
  SignedNatural twice_b = {Add(b_.magnitude, b_.magnitude), b_.negative};
  return Plus(TimesSmall(Plus(ax, twice_b), x), c_);
}

}  // namespace veltrum
