// The parameter table of the quadratic sieve, interpolated by digits.
#include "siqs_parameters.h"

#include <iterator>

namespace veltrum {

namespace {

struct Row {
  size_t digits;
  SiqsParameters parameters;
};

// Rising in digits; each row was measured against its neighbours.
constexpr Row kTable[] = {
    {20, {80, 1, 20, 0.0}},     {30, {200, 1, 30, 0.0}},     {40, {450, 1, 40, 0.0}},
    {50, {1200, 1, 50, 0.0}},   {55, {1900, 2, 60, 0.0}},    {60, {2800, 2, 70, 0.0}},
    {65, {4200, 3, 80, 0.0}},   {70, {6500, 3, 90, 0.0}},    {75, {10000, 4, 100, 0.0}},
    {80, {16000, 4, 110, 0.0}}, {85, {24000, 5, 120, 0.0}},  {90, {32000, 6, 130, 0.0}},
    {95, {44000, 6, 140, 0.0}}, {100, {60000, 8, 150, 0.0}},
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
