// taravel --factor: one number's prime factors in the format of coreutils
// `factor` ("12: 2 2 3", "97: 97", "1:"), by Veltrum's factoring
// (factorization.h) on the threads given. With a time limit the line holds
// the primes found, then each part not yet split in square brackets
// ("N: 3 7 [c]"), and the item's status is 1.
#pragma once
#include "cli/large_number_commands.h"

namespace taravel {

// Factors n on `threads` threads within `timeout` seconds (0: no limit).
LargeNumberResult FactorLargeNumber(const veltrum::Natural& n, unsigned threads, double timeout);

}  // namespace taravel
