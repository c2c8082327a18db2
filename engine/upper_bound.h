// Binary search over an ascending run of unsigned 32-bit numbers.
#pragma once
#include <cstdint>

namespace taravel {

// Position of the first element of [first, last) greater than key, or last
// when there is none. Subtracting first gives the number of elements <= key.
inline const uint32_t* UpperBound(const uint32_t* first, const uint32_t* last, uint32_t key) {
  uint32_t n = static_cast<uint32_t>(last - first);
  while (n > 0) {
    const uint32_t h = n / 2;
    if (key < first[h]) {
      n = h;
    } else {
      first += h + 1;
      n -= h + 1;
    }
  }
  return first;
}

// Number of elements <= key in the ascending run [first, last).
inline uint32_t CountNotAbove(const uint32_t* first, const uint32_t* last, uint32_t key) {
  return static_cast<uint32_t>(UpperBound(first, last, key) - first);
}

}  // namespace taravel
