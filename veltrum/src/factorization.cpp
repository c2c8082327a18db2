// The factoring driver: cheap methods first, each part split until prime.
#include "veltrum/factorization.hpp"

#include <algorithm>
#include <map>

#include "ecm.h"
#include "natural_arithmetic.h"
#include "pollard_rho.h"
#include "siqs.h"
#include "trial_division.h"
#include "veltrum/primality.hpp"
#include "word_factor.h"

namespace veltrum {
namespace {

// Trial division to 2^20 costs about 1.5 ms, mostly for its table of
// primes; below 2^512 rho finds the primes between 2^16 and 2^20 in a small
// part of that (about 1,000 steps each of a product of at most 8 limbs), so
// those numbers stop at 2^16.
constexpr uint32_t kTrialDivisionBound = 1u << 20;
constexpr uint32_t kSmallTrialDivisionBound = 1u << 16;
constexpr size_t kSmallTrialDivisionBits = 512;
// Rho finds a prime p after about sqrt(p) steps: 2^12 steps find most of
// those below 2^24 that trial division leaves, for about 0.3 ms on a 40-digit
// part, a few percent of the quadratic sieve's time there; larger primes
// are ECM's (from 49 digits) or the sieve's.
constexpr uint64_t kRhoSteps = 1u << 12;
constexpr size_t kMaxSiqsDigits = 100;

// A part still to factor: value^multiplicity, with the ECM levels that
// have already failed on a multiple of it.
struct Part {
  Natural value;
  unsigned multiplicity = 1;
  size_t ecm_level = 0;
  bool rho_done = false;
  bool siqs_tried = false;
};

// The number of decimal digits of n (from its bit length, exact enough for
// choosing a method).
size_t ApproximateDigits(const Natural& n) {
  return BitLength(n) * 30103 / 100000 + 1;
}

// The largest ECM level (factor digits) worth running on a part of this
// many digits before the quadratic sieve takes over: a level runs when its
// curves cost at most about two thirds of the sieve's time on the part.
// Measured on one core here: the sieve takes about 2.3 s at 60 digits and
// 33 s at 70, growing about 1.3 times per digit; the levels' curves take
// about 0.08, 1.7, 20 and 200 s for 15 to 30 digits on 4 limbs, about ten
// times more per level. So a level of 15 digits from 49 digits on, 20 from
// 65 (to there the same as the common 4/13 pretesting depth), 25 from 70,
// 30 from 80, 35 from 90 and 40 from 97: the sieve here is slower than the
// fastest ones that 4/13 assumes, so from 70 digits on ECM goes deeper.
unsigned EcmDigitsBeforeSiqs(size_t digits) {
  static constexpr struct {
    size_t part_digits;
    unsigned level_digits;
  } kDepths[] = {{97, 40}, {90, 35}, {80, 30}, {70, 25}, {65, 20}, {49, 15}};
  for (const auto& depth : kDepths)
    if (digits >= depth.part_digits) return depth.level_digits;
  return 0;
}

class Driver {
 public:
  explicit Driver(const FactorBudget& budget) : budget_(budget) {}

  Factorization Run(const Natural& n) {
    Factorization result;
    if (BitLength(n) <= 1) return result;
    if (BitLength(n) <= 64) {
      std::vector<uint64_t> primes;
      FactorU64(ToU64(n), &primes);
      for (uint64_t p : primes)
        result.primes.push_back(FromU64(p));
      Note("machine words");
      result.methods = Methods();
      return result;
    }
    Natural rest = n;
    const size_t before = result.primes.size();
    DivideOutSmallPrimes(
        rest,
        BitLength(n) < kSmallTrialDivisionBits ? kSmallTrialDivisionBound : kTrialDivisionBound,
        &result.primes);
    if (result.primes.size() != before) Note("trial division");
    std::vector<Part> parts;
    if (Compare(rest, FromU64(1)) != 0) parts.push_back({rest, 1, 0, false, false});
    while (!parts.empty()) {
      Part part = std::move(parts.back());
      parts.pop_back();
      Step(std::move(part), &parts, &result);
    }
    auto ascending = [](const Natural& a, const Natural& b) { return Compare(a, b) < 0; };
    std::sort(result.primes.begin(), result.primes.end(), ascending);
    std::sort(result.composites.begin(), result.composites.end(), ascending);
    result.methods = Methods();
    return result;
  }

 private:
  void Note(const std::string& method) { ++tally_[method]; }

  std::string Methods() const {
    std::string text;
    for (const auto& [method, count] : tally_) {
      if (!text.empty()) text += ", ";
      text += method;
      if (count > 1 && method.compare(0, 3, "ECM") != 0) text += " x" + std::to_string(count);
    }
    if (ecm_curves_ > 0) {
      if (!text.empty()) text += ", ";
      text += "ECM " + std::to_string(ecm_curves_) + " curves up to B1 " + std::to_string(ecm_b1_);
    }
    return text;
  }

  static void Add(std::vector<Natural>* list, const Natural& value, unsigned times) {
    list->insert(list->end(), times, value);
  }

  void Step(Part part, std::vector<Part>* parts, Factorization* result) {
    if (BitLength(part.value) <= 64) {
      std::vector<uint64_t> primes;
      FactorU64(ToU64(part.value), &primes);
      for (uint64_t p : primes)
        Add(&result->primes, FromU64(p), part.multiplicity);
      if (primes.size() > 1) Note("rho");
      return;
    }
    Natural root;
    unsigned exponent = 0;
    if (PerfectPower(part.value, &root, &exponent)) {
      Note("perfect power");
      part.value = std::move(root);
      part.multiplicity *= exponent;
      parts->push_back(std::move(part));
      return;
    }
    if (IsPrime(part.value)) {
      Add(&result->primes, part.value, part.multiplicity);
      return;
    }
    Natural factor;
    if (budget_.Exhausted() || !Split(part, &factor)) {
      Add(&result->composites, part.value, part.multiplicity);
      return;
    }
    Part other = part;
    other.value = Div(part.value, factor);
    part.value = std::move(factor);
    parts->push_back(std::move(part));
    parts->push_back(std::move(other));
  }

  // A proper factor of the composite part; false when the budget ran out.
  bool Split(Part& part, Natural* factor) {
    if (!part.rho_done) {
      part.rho_done = true;
      if (PollardBrentRho(part.value, 1, kRhoSteps, budget_, factor)) {
        Note("rho");
        return true;
      }
    }
    size_t count = 0;
    const EcmLevel* levels = EcmLevels(&count);
    const size_t digits = ApproximateDigits(part.value);
    for (;; ++part.ecm_level) {
      if (budget_.Exhausted()) return false;
      const EcmLevel& level = levels[std::min(part.ecm_level, count - 1)];
      if (!part.siqs_tried && digits <= kMaxSiqsDigits &&
          level.digits > EcmDigitsBeforeSiqs(digits)) {
        part.siqs_tried = true;
        if (SiqsFactor(part.value, budget_, factor)) {
          Note("SIQS");
          return true;
        }
        if (budget_.Exhausted()) return false;  // else ECM goes on
      }
      unsigned run = 0;
      const bool found = EcmFactor(part.value, level.b1, level.b2, next_curve_, level.curves,
                                   budget_, factor, &run);
      next_curve_ += run;
      ecm_curves_ += run;
      ecm_b1_ = std::max(ecm_b1_, level.b1);
      if (found) return true;
    }
  }

  const FactorBudget& budget_;
  std::map<std::string, unsigned> tally_;
  uint64_t next_curve_ = 0, ecm_curves_ = 0, ecm_b1_ = 0;
};

}  // namespace

Factorization Factor(const Natural& n, const FactorBudget& budget) {
  return Driver(budget).Run(n);
}

}  // namespace veltrum
