// Conversions between the library's limb vectors and GMP numbers, for the
// tests of the library's internals.
#pragma once
#include <gmpxx.h>

#include <string>

#include "veltrum/natural.hpp"

namespace veltrum::test {

inline Natural ToNat(const mpz_class& v) {
  Natural n;
  std::string hex = v.get_str(16);
  for (char c : hex) {  // n = n * 16 + digit
    MulSmallAdd(n, 16, static_cast<uint32_t>(std::stoi(std::string(1, c), nullptr, 16)));
  }
  return n;
}

inline mpz_class ToMpz(const Natural& n) {
  mpz_class v = 0;
  for (size_t i = n.size(); i-- > 0;) {
    v <<= kLimbBits;
    v += mpz_class(static_cast<unsigned long>(n[i]));
  }
  return v;
}

}  // namespace veltrum::test
