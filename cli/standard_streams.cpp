// What the standard streams do alike on every system, over each system's
// WriteSome (standard_streams_posix.cpp, standard_streams_win32.cpp).
#include "cli/standard_streams.h"

namespace taravel {

bool WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = WriteSome(fd, text, length);
    if (n < 0) return false;
    text += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace taravel
