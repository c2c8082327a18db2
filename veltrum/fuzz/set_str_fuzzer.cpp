// libFuzzer target of the text reader: any bytes, read as a NUL-terminated
// text, must give a number whose plain and grouped texts read back to it.
// AddressSanitizer catches a read past the NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "veltrum/decimal_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read beyond the NUL leaves the block.
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (text == nullptr) return 0;
  for (size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>(data[i]);
  text[size] = '\0';
  veltrum::Decimal d = veltrum::ParseDecimal(text);
  std::free(text);

  std::string plain = veltrum::PlainText(d);
  if (veltrum::PlainText(veltrum::ParseDecimal(plain.c_str())) != plain) std::abort();
  std::string grouped = veltrum::GroupedText(d);
  if (veltrum::PlainText(veltrum::ParseDecimal(grouped.c_str())) != plain) std::abort();
  if (!d.words.empty() && d.words.back() == 0) std::abort();  // normalized
  return 0;
}
