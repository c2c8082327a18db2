// The command line's raw writes to standard output and error, apart from
// the C library's buffers: the listing of --print, the lines of the
// large-number commands, their notes, and the progress line.
//
// On Linux a write(2) of the bytes as they are. On Windows the bytes go to
// the stream's handle with each line feed written as CR LF, as the C
// library's text mode writes what printf prints, so that every line the
// program writes ends the same way; a missing or closed handle, a NUL
// device, a file or a pipe behave as the descriptors do on Linux (a pipe
// whose reader has gone fails the write: there is no SIGPIPE).
// standard_streams_posix.cpp and standard_streams_win32.cpp implement it.
#pragma once
#include <cstddef>

namespace taravel {

enum class StandardStream { Output, Error };

// Writes the first bytes of text, at least one of them, and returns how
// many of text's bytes were written; -1 when the stream fails. Interrupted
// writes are retried.
long WriteSomeText(StandardStream stream, const char* text, size_t length);

// Writes all of text; false when the stream fails first.
inline bool WriteAllText(StandardStream stream, const char* text, size_t length) {
  while (length > 0) {
    const long n = WriteSomeText(stream, text, length);
    if (n < 0) return false;
    text += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// Whether standard error shows on a terminal (a console on Windows; a NUL
// device is none), where a progress line may rewrite itself.
bool StandardErrorIsTerminal();

// What puts the cursor back at the start of the current terminal line and
// clears it: "\r" and the erase-line sequence on Linux; on Windows, whose
// older consoles show escape sequences as text, "\r", spaces over the
// progress line's width, and "\r".
extern const char kEraseLine[];

}  // namespace taravel
