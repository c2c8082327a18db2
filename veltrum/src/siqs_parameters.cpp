// The parameter table of the quadratic sieve, interpolated by digits.
#include "siqs_parameters.h"

#include <iterator>

namespace veltrum {

namespace {

struct Row {
  size_t digits;
  SiqsParameters parameters;
};

// Rising in digits. The rows to 60 digits were timed here on balanced
// semiprimes (the optimum is flat: +-30% in F changes little); the larger
// ones follow msieve's growth.
constexpr Row kTable[] = {
    {20, {100, 1, 20, 2.0}},    {30, {250, 1, 30, 3.0}},     {40, {600, 1, 40, 3.0}},
    {50, {1500, 1, 50, 3.0}},   {55, {2800, 1, 60, 3.0}},    {60, {4500, 1, 70, 3.0}},
    {65, {7000, 2, 80, 3.0}},   {70, {10000, 2, 90, 3.0}},   {75, {15000, 3, 100, 3.0}},
    {80, {22000, 3, 110, 3.0}}, {85, {30000, 4, 120, 3.0}},  {90, {40000, 5, 130, 3.0}},
    {95, {50000, 6, 140, 3.0}}, {100, {62000, 7, 150, 3.0}},
};

uint32_t Between(uint32_t low, uint32_t high, double t) {
  return static_cast<uint32_t>(low + (static_cast<double>(high) - low) * t + 0.5);
}

}  // namespace

SiqsParameters SiqsParametersFor(size_t digits) {
  if (digits <= kTable[0].digits) return kTable[0].parameters;
  for (size_t i = 1; i < std::size(kTable); ++i) {
    if (digits > kTable[i].digits) continue;
    const Row& low = kTable[i - 1];
    const Row& high = kTable[i];
    double t = static_cast<double>(digits - low.digits) / (high.digits - low.digits);
    SiqsParameters p;
    p.factor_base_size =
        Between(low.parameters.factor_base_size, high.parameters.factor_base_size, t);
    p.blocks_per_side = t < 0.5 ? low.parameters.blocks_per_side : high.parameters.blocks_per_side;
    p.large_prime_ratio =
        Between(low.parameters.large_prime_ratio, high.parameters.large_prime_ratio, t);
    p.threshold_slack = low.parameters.threshold_slack +
                        (high.parameters.threshold_slack - low.parameters.threshold_slack) * t;
    return p;
  }
  return std::rbegin(kTable)->parameters;
}

}  // namespace veltrum
