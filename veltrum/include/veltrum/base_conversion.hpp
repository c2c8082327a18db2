// Conversion between binary limbs and base-10^9 words, both quadratic:
// Horner's rule (multiply by 10^9, add a word) from decimal, repeated
// division by 10^9 to decimal. Plenty for a few thousand digits.
#pragma once
#include "veltrum/decimal.hpp"
#include "veltrum/natural.hpp"

namespace veltrum {

Natural ToNatural(const std::vector<uint32_t>& words);
std::vector<uint32_t> ToDecimalWords(const Natural& n);

}  // namespace veltrum
