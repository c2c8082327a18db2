// Horner's rule and repeated short division.
#include "veltrum/base_conversion.hpp"

namespace veltrum {

// Words are least significant first, so Horner's rule runs from the top word down; an empty vector
// gives zero.
Natural ToNatural(const std::vector<uint32_t>& words) {
  Natural n;
  for (size_t i = words.size(); i-- > 0;)
    MulSmallAdd(n, kDecimalBase, words[i]);
  return n;
}

// Remainders come out least significant word first, the order ToNatural reads; zero gives an empty
// vector.
std::vector<uint32_t> ToDecimalWords(const Natural& n) {
  std::vector<uint32_t> words;
  Natural rest = n;
  while (!IsZero(rest))
    words.push_back(DivSmall(rest, kDecimalBase));
  return words;
}

}  // namespace veltrum
