// The standard streams on Windows (see standard_streams.h): standard output
// and error written to their handles with WriteFile, line feeds as CR LF;
// standard input read through the C runtime's descriptor, which the program
// set to binary mode (a missing standard input reads as empty). A write
// converts at most kChunkBytes of the caller's text at a time into a buffer
// of its own and writes that buffer whole, so the caller learns exactly
// which of its bytes are out. Handles block, so nothing waits for
// readiness. A standard output that is a file of its own is cut back with
// SetFilePointerEx and SetEndOfFile.
#include <windows.h>
// windows.h first: io.h's declarations want its types on mingw-w64.
#include <errno.h>
#include <io.h>

#include "cli/standard_streams.h"

namespace taravel {

namespace {

// Bytes of the caller's text converted per write: large enough that a
// listing of gigabytes takes few system calls, small enough for the stack
// of any thread (the converted text is at most twice as long).
constexpr size_t kChunkBytes = 16384;

HANDLE HandleOf(int fd) {
  return GetStdHandle(fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsHandle(HANDLE file) {
  return file != nullptr && file != INVALID_HANDLE_VALUE;
}

// errno for the system's last error, so that messages read as on Linux.
int ErrnoOfLastError() {
  switch (GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

// Writes all of bytes to file; false (errno set) when the handle fails.
bool WriteHandle(HANDLE file, const char* bytes, DWORD length) {
  if (!IsHandle(file)) {
    errno = EBADF;
    return false;
  }
  while (length > 0) {
    DWORD written = 0;
    if (!WriteFile(file, bytes, length, &written, nullptr)) {
      errno = ErrnoOfLastError();
      return false;
    }
    if (written == 0) {
      errno = EIO;  // a write that takes nothing would take nothing forever
      return false;
    }
    bytes += written;
    length -= written;
  }
  return true;
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

// 79 spaces: the progress line is shorter, and an 80-column console does
// not wrap the cursor onto a new line.
const char kEraseLine[] =
    "\r                                                                               \r";

ssize_t ReadSome(int fd, char* buffer, size_t length) {
  const unsigned asked = length < (1u << 30) ? static_cast<unsigned>(length) : (1u << 30);
  for (;;) {
    const int n = _read(fd, buffer, asked);
    if (n < 0 && errno == EINTR) continue;
    // A process started without standard input reads it as empty, as a
    // closed descriptor 0 on Linux reads /dev/null.
    if (n < 0 && fd == 0 && !IsHandle(GetStdHandle(STD_INPUT_HANDLE))) return 0;
    return n;
  }
}

ssize_t WriteSome(int fd, const char* text, size_t length) {
  char converted[2 * kChunkBytes];
  const size_t taken = length < kChunkBytes ? length : kChunkBytes;
  size_t size = 0;
  for (size_t i = 0; i < taken; ++i) {
    if (text[i] == '\n') converted[size++] = '\r';
    converted[size++] = text[i];
  }
  if (taken == 0) {
    errno = EIO;
    return -1;
  }
  if (!WriteHandle(HandleOf(fd), converted, static_cast<DWORD>(size))) return -1;
  return static_cast<ssize_t>(taken);
}

OutputStart MarkStandardOutput() {
  OutputStart start;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!IsHandle(out) || GetFileType(out) != FILE_TYPE_DISK) return start;
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (IsHandle(err) && SameFile(out, err)) return start;
  LARGE_INTEGER offset, size, zero;
  zero.QuadPart = 0;
  if (!SetFilePointerEx(out, zero, &offset, FILE_CURRENT) || !GetFileSizeEx(out, &size))
    return start;
  start.offset = static_cast<uint64_t>(offset.QuadPart);
  start.size = static_cast<uint64_t>(size.QuadPart);
  start.repairable = true;
  return start;
}

void CutBackStandardOutput(const OutputStart& start, uint64_t wholeBytes, uint64_t wholeLines) {
  if (!start.repairable) return;
  uint64_t length = start.offset + wholeBytes + wholeLines;  // each line feed went out as CR LF
  if (length < start.size) length = start.size;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  LARGE_INTEGER now, at;
  if (!GetFileSizeEx(out, &now) || static_cast<uint64_t>(now.QuadPart) <= length) return;
  at.QuadPart = static_cast<LONGLONG>(length);
  if (SetFilePointerEx(out, at, nullptr, FILE_BEGIN)) SetEndOfFile(out);  // else nothing to do
}

bool StandardErrorIsTerminal() {
  DWORD mode;
  return GetConsoleMode(HandleOf(2), &mode) != 0;
}

}  // namespace taravel
