// floor(sqrt(x)) digit by digit in base 4: 16 steps at most, integers only.
#include "engine/isqrt.h"

#include <bit>

namespace taravel {

uint32_t Isqrt(uint32_t x) {
  if (x < 4) return x == 0 ? 0 : 1;
  if (x > 0xFFFE0000u) return 65535;  // 65535^2 = 4294836225
  uint32_t r = 0;
  // The highest power of 4 not above x.
  uint32_t b = 1u << ((31 - std::countl_zero(x)) & ~1u);
  while (b != 0) {
    const uint32_t t = r + b;
    r >>= 1;
    if (x >= t) {
      x -= t;
      r += b;
    }
    b >>= 2;
  }
  return r;
}

}  // namespace taravel
