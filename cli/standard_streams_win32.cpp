// Standard output and error written to their handles, line feeds as CR LF
// (see standard_streams.h). A write converts at most kChunkBytes of the
// caller's text at a time into a buffer of its own and writes that buffer
// whole, so the caller learns exactly which of its bytes are out.
#include <windows.h>

#include "cli/standard_streams.h"

namespace taravel {

namespace {

// Bytes of the caller's text converted per write: large enough that a
// listing of gigabytes takes few system calls, small enough for the stack
// of any thread (the converted text is at most twice as long).
constexpr size_t kChunkBytes = 16384;

HANDLE HandleOf(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// Writes all of bytes to file; false when the handle fails.
bool WriteHandle(HANDLE file, const char* bytes, DWORD length) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return false;
  while (length > 0) {
    DWORD written = 0;
    if (!WriteFile(file, bytes, length, &written, nullptr) || written == 0) return false;
    bytes += written;
    length -= written;
  }
  return true;
}

}  // namespace

// 79 spaces: the progress line is shorter, and an 80-column console does
// not wrap the cursor onto a new line.
const char kEraseLine[] =
    "\r                                                                               \r";

long WriteSomeText(StandardStream stream, const char* text, size_t length) {
  char converted[2 * kChunkBytes];
  const size_t taken = length < kChunkBytes ? length : kChunkBytes;
  size_t size = 0;
  for (size_t i = 0; i < taken; ++i) {
    if (text[i] == '\n') converted[size++] = '\r';
    converted[size++] = text[i];
  }
  if (taken == 0 || !WriteHandle(HandleOf(stream), converted, static_cast<DWORD>(size))) return -1;
  return static_cast<long>(taken);
}

bool StandardErrorIsTerminal() {
  DWORD mode;
  return GetConsoleMode(HandleOf(StandardStream::Error), &mode) != 0;
}

}  // namespace taravel
