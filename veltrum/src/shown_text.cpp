// Outside text made safe to show (see veltrum/shown_text.hpp).
#include "veltrum/shown_text.hpp"

#include <cstdint>
#include <cstdio>

namespace veltrum {

namespace {

// Bytes of the well-formed UTF-8 character that starts text (1 to 4), or 0
// when none starts there: a stray continuation byte, a cut or overlong
// sequence, a surrogate, a code point above U+10FFFF.
size_t Utf8Length(const unsigned char* text, size_t available) {
  const unsigned char c = text[0];
  size_t n;
  uint32_t point;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    point = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    point = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    point = c & 0x07;
  } else {
    return 0;
  }
  if (n > available) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    point = point << 6 | (text[i] & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[n] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return n;
}

// Whether the character of n bytes at text is a control: C0, DEL, and the C1
// controls U+0080 to U+009F.
bool IsControl(const unsigned char* text, size_t n) {
  if (n == 1) return text[0] < 0x20 || text[0] == 0x7F;
  return n == 2 && text[0] == 0xC2 && text[1] <= 0x9F;
}

}  // namespace

std::string ShownText(std::string_view text, size_t maxBytes) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t length = text.size();
  std::string shown;
  size_t i = 0;
  while (i < length) {
    const size_t n = Utf8Length(bytes + i, length - i);
    const size_t taken = n == 0 ? 1 : n;
    if (i + taken > maxBytes) break;  // never half a character
    if (n == 0 || IsControl(bytes + i, n)) {
      for (size_t k = 0; k < taken; ++k) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", bytes[i + k]);
        shown += escape;
      }
    } else {
      shown.append(text.data() + i, n);
    }
    i += taken;
  }
  if (i < length) shown += "...";
  return shown;
}

}  // namespace veltrum
