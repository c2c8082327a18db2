// The CPU time per ECM curve at given bounds on one number, one thread:
// run `curves` curves (sigma from 6 + first on) and print the time per
// curve and, when a curve splits the number, the factor and how many
// curves it took. With B2 = 0 the curves run stage 1 alone, so two runs
// give the split of a curve's time between the stages.
//   ecm_curve_bench N B1 B2 [curves [first]]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "ecm.h"
#include "veltrum/base_conversion.hpp"
#include "veltrum/decimal_text.hpp"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: ecm_curve_bench N B1 B2 [curves [first]]\n");
    return 2;
  }
  veltrum::Natural n;
  for (const char* digit = argv[1]; *digit != 0; ++digit) {
    if (*digit < '0' || *digit > '9') {
      std::fprintf(stderr, "not a decimal number: %s\n", argv[1]);
      return 2;
    }
    veltrum::MulSmallAdd(n, 10, static_cast<uint32_t>(*digit - '0'));
  }
  const uint64_t b1 = std::strtoull(argv[2], nullptr, 10), b2 = std::strtoull(argv[3], nullptr, 10);
  const unsigned curves = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 20;
  const uint64_t first = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 0;
  veltrum::FactorBudget budget;
  veltrum::Natural factor;
  unsigned run = 0;
  const std::clock_t start = std::clock();
  const bool found = veltrum::EcmFactor(n, b1, b2, first, curves, budget, &factor, &run);
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  std::printf("B1 %llu B2 %llu: %u curves, %.2f ms CPU per curve",
              static_cast<unsigned long long>(b1), static_cast<unsigned long long>(b2), run,
              1000 * seconds / (run > 0 ? run : 1));
  if (found)
    std::printf(", factor %s after %u curves",
                veltrum::PlainText({false, veltrum::ToDecimalWords(factor)}).c_str(), run);
  std::printf("\n");
  return 0;
}
