// Integer square root of an unsigned 32-bit number.
#pragma once
#include <cstdint>

namespace taravel {

// floor(sqrt(x)) for every unsigned 32-bit x, computed digit by digit in
// base 4 (no floating point); every x above 0xFFFE0000 has the root 65535.
uint32_t Isqrt(uint32_t x);

}  // namespace taravel
