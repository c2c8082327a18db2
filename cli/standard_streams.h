// The standard streams of the command-line program as the system gives them:
// reads and writes that wait when a parent left a stream non-blocking, and
// the repair of standard output when it is a file and a write failed.
//
// A stream with O_NONBLOCK set answers "try again" (EAGAIN) instead of
// waiting; these functions then wait with poll(2) until the stream is ready
// and go on, so such a stream behaves as a blocking one. Interrupted calls
// (EINTR) are repeated.
//
// Standard output that is a regular file of its own (not shared with
// standard error, whose messages would be cut with it) is cut back, after a
// failed write, to the end of the last whole line this run wrote, and never
// below the size it had when the run began (">>" keeps what was there). A
// pipe or a terminal cannot be repaired: the reader has what it has.
//
// One file per platform: standard_streams_posix.cpp here.
#pragma once
#include <sys/types.h>
#include <cstddef>
#include <cstdint>

namespace taravel {

// Reads at most length bytes: their number, 0 at the end, -1 on failure
// (errno says why).
ssize_t ReadSome(int fd, char* buffer, size_t length);

// Writes at most length bytes: their number (at least 1), or -1 on failure
// (errno says why).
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

// After a failed write: cuts standard output back to start.offset +
// wholeBytes (the bytes of whole lines this run wrote), never below
// start.size. Does nothing when the stream is not repairable.
void CutBackStandardOutput(const OutputStart& start, uint64_t wholeBytes);

}  // namespace taravel
