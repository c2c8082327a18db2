// Standard output and error written with write(2) (see standard_streams.h).
#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "cli/standard_streams.h"

namespace taravel {

const char kEraseLine[] = "\r\033[K";

long WriteSomeText(StandardStream stream, const char* text, size_t length) {
  const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
  for (;;) {
    const ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<long>(n) : -1;
  }
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace taravel
