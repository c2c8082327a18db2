// Text from outside (an argument, an environment variable) as a message
// may show it on a terminal: at most its first maxBytes bytes, cut between
// characters, then "..." when it is longer; every control (bytes below
// 0x20 and 0x7F, the C1 controls U+0080 to U+009F) and every byte that is
// not part of a well-formed UTF-8 character (a raw 0x80 to 0xFF among them,
// a NUL inside the text too) written as \xNN, so that nothing typed can
// reach the terminal as a control. One pass, O(maxBytes).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace veltrum {

std::string ShownText(std::string_view text, size_t maxBytes);

}  // namespace veltrum
