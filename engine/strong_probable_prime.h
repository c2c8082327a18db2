// Strong probable-prime (Miller-Rabin) test of an odd 32-bit number.
#pragma once
#include <cstdint>

namespace taravel {

// 1 when the odd n >= 3 is a strong probable prime to each of the count bases
// (each below n), else 0; 1 when count is 0. Products are formed in 64 bits.
uint32_t IsStrongProbablePrime(uint32_t n, const uint32_t* bases, uint32_t count);

}  // namespace taravel
