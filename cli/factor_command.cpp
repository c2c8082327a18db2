// The --factor line of one number.
#include "cli/factor_command.h"

#include <chrono>
#include <string>

#include "veltrum/factorization.hpp"

namespace taravel {

LargeNumberResult FactorLargeNumber(const veltrum::Natural& n, unsigned threads, double timeout) {
  veltrum::FactorBudget budget;
  budget.threads = threads;
  // A timeout of 0 or below sets no deadline. Fractional seconds are cast to clock ticks, so 1.5
  // becomes a deadline 1.5 s from now.
  if (timeout > 0) {
    budget.deadline = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(timeout));
  }
  const veltrum::Factorization factors = veltrum::Factor(n, budget);
  LargeNumberResult r;
  r.ok = true;
  r.line = DecimalText(n) + ":";
  for (const veltrum::Natural& p : factors.primes)
    r.line += " " + DecimalText(p);
  for (const veltrum::Natural& c : factors.composites)
    r.line += " [" + DecimalText(c) + "]";
  // A status of 1 marks a factorization with an unsplit part left.
  r.status = factors.composites.empty() ? 0 : 1;
  const std::string digits = DecimalText(n);
  // When n.empty(), the count is 1 rather than the length of digits.
  r.detail = std::to_string(n.empty() ? 1 : digits.size()) + " digits";
  if (!factors.methods.empty()) r.detail += ", " + factors.methods;
  if (!factors.composites.empty()) r.detail += ", time limit reached";
  return r;
}

}  // namespace taravel
