// The standard streams of the command-line program as the system gives them:
// reads and writes that wait when a parent left a stream non-blocking, the
// repair of standard output when it is a file and a write failed, and what
// a progress line needs of the terminal.
//
// POSIX (standard_streams_posix.cpp): a stream with O_NONBLOCK set answers
// "try again" (EAGAIN) instead of waiting; these functions then wait with
// poll(2) until the stream is ready and go on, so such a stream behaves as
// a blocking one. Interrupted calls (EINTR) are repeated. Standard output
// that is a regular file of its own (not shared with standard error, whose
// messages would be cut with it) is cut back, after a failed write, to the
// end of the last whole line this run wrote, and never below the size it
// had when the run began (">>" keeps what was there). A pipe or a terminal
// cannot be repaired: the reader has what it has.
//
// Windows (standard_streams_win32.cpp): the bytes go to the stream's handle
// with WriteFile, each line feed written as CR LF, as the C library's text
// mode writes what printf prints, so that every line the program writes ends
// the same way. Handles block, so no waiting is needed; a missing or closed
// handle, a NUL device, a file or a pipe behave as descriptors do on Linux
// (a pipe whose reader has gone fails the write: there is no SIGPIPE). A
// file of its own is cut back as on POSIX, its length counted in the bytes
// that reached it (SetFilePointerEx, SetEndOfFile).
#pragma once
#include <sys/types.h>
#include <cstddef>
#include <cstdint>

namespace taravel {

// Reads at most length bytes: their number, 0 at the end, -1 on failure
// (errno says why).
ssize_t ReadSome(int fd, char* buffer, size_t length);

// Writes the first bytes of text (standard output or error), at least one
// of them: how many of text's bytes were written, or -1 on failure (errno
// says why).
ssize_t WriteSome(int fd, const char* text, size_t length);

// Writes all of text; false on failure.
bool WriteAll(int fd, const char* text, size_t length);

// Where standard output stood when the run began, for CutBack.
struct OutputStart {
  bool repairable = false;  // a regular file that standard error does not share
  uint64_t offset = 0;      // where this run's first byte went
  uint64_t size = 0;        // the file's size then
};

OutputStart MarkStandardOutput();

// After a failed write: cuts standard output back to start.offset + the
// bytes of whole lines this run wrote (wholeBytes of the caller's text, of
// which wholeLines line feeds; on Windows each of them reached the file as
// CR LF), never below start.size. Does nothing when the stream is not
// repairable.
void CutBackStandardOutput(const OutputStart& start, uint64_t wholeBytes, uint64_t wholeLines);

// Whether each line feed written reaches the stream as two bytes (CR LF on
// Windows), so that a cut-back must count the line feeds as well.
#ifdef _WIN32
constexpr bool kLineFeedsWiden = true;
#else
constexpr bool kLineFeedsWiden = false;
#endif

// The end of the last whole line in text[0, length): the index just past
// its last line feed, or 0 when there is none.
inline size_t WholeLinesEnd(const char* text, size_t length) {
  while (length > 0 && text[length - 1] != '\n')
    --length;
  return length;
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
