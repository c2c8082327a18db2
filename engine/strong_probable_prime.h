// Strong probable-prime (Miller-Rabin) test of an odd 32-bit number.
//
// Source: Miller (1976) and Rabin (1980). With the fixed bases that
// range_query.cpp uses the answer is exact for every 32-bit number: no odd
// composite below 4759123141 passes the bases 2, 7 and 61, and below 9080191
// none passes 31 and 73 (Jaeschke, 1993). Cost: per base at most about 64
// modular products of 64-bit intermediates (a square and a multiply per bit of
// n, then up to s - 1 squares for n - 1 = d 2^s); memory O(1).
#pragma once
#include <cstdint>

namespace taravel {

// 1 when the odd n >= 3 is a strong probable prime to each of the count bases
// (each below n), else 0; 1 when count is 0. Products are formed in 64 bits.
uint32_t IsStrongProbablePrime(uint32_t n, const uint32_t* bases, uint32_t count);

}  // namespace taravel
