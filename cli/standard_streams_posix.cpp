// The standard streams on POSIX systems (see standard_streams.h): poll(2)
// for streams left non-blocking, fstat(2) and ftruncate(2) for the repair,
// isatty(3) for the terminal.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/standard_streams.h"

namespace taravel {

const char kEraseLine[] = "\r\033[K";

namespace {

// Waits until fd is ready for the direction asked; false when poll fails.
bool WaitUntilReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int n = poll(&entry, 1, -1);
    if (n > 0) return true;  // ready, or an error the next call reports
    if (n < 0 && errno != EINTR) return false;
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

ssize_t ReadSome(int fd, char* buffer, size_t length) {
  for (;;) {
    const ssize_t n = read(fd, buffer, length);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilReady(fd, POLLIN)) continue;
    return -1;
  }
}

ssize_t WriteSome(int fd, const char* text, size_t length) {
  for (;;) {
    const ssize_t n = write(fd, text, length);
    if (n > 0) return n;
    if (n == 0) {
      errno = EIO;  // a write that takes nothing would take nothing forever
      return -1;
    }
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilReady(fd, POLLOUT)) continue;
    return -1;
  }
}

OutputStart MarkStandardOutput() {
  OutputStart start;
  struct stat out, err;
  if (fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return start;
  if (fstat(STDERR_FILENO, &err) == 0 && SameFile(out, err)) return start;
  const off_t offset = lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (offset < 0) return start;
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  start.size = static_cast<uint64_t>(out.st_size);
  // With O_APPEND every write goes to the end, wherever the offset stands.
  start.offset = flags >= 0 && (flags & O_APPEND) != 0 ? start.size : static_cast<uint64_t>(offset);
  start.repairable = true;
  return start;
}

void CutBackStandardOutput(const OutputStart& start, uint64_t wholeBytes, uint64_t) {
  if (!start.repairable) return;
  uint64_t length = start.offset + wholeBytes;
  if (length < start.size) length = start.size;
  struct stat now;
  if (fstat(STDOUT_FILENO, &now) != 0 || static_cast<uint64_t>(now.st_size) <= length) return;
  if (ftruncate(STDOUT_FILENO, static_cast<off_t>(length)) != 0) return;  // nothing more to do
  lseek(STDOUT_FILENO, static_cast<off_t>(length), SEEK_SET);
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace taravel
