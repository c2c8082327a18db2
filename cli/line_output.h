// Standard output of the large-number commands: whole lines only. Lines are
// gathered in a buffer and written past the C library
// (standard_streams.h); when a stop signal comes
// in the middle of a write, the write goes on to the end of the line it is
// in and no further, so the output ends after a whole line. When a write
// fails (a full disk), standard output is cut back to the end of the last
// whole line where it can be (standard_streams.h).
#pragma once
#include <cstdint>
#include <string>

#include "cli/standard_streams.h"

namespace taravel {

class LineOutput {
 public:
  explicit LineOutput(int fd);

  // Adds one line (without its line feed); writes when the buffer is full.
  // False once a write has failed or a stop signal ended the output.
  bool Add(const std::string& line);
  // Writes what is buffered.
  bool Flush();
  bool failed() const { return failed_; }
  bool stopped() const { return stopped_; }

 private:
  static constexpr size_t kBufferBytes = 1 << 16;
  // Room for a full buffer and one more line of the longest result (1024
  // digits), so that adding a line never needs new memory.
  static constexpr size_t kReservedBytes = kBufferBytes + 4096;
  int fd_;
  std::string buffer_;
  OutputStart start_;
  uint64_t wholeBytes_ = 0;  // bytes of whole lines written
  uint64_t wholeLines_ = 0;  // and their line feeds, where each takes two bytes
  bool failed_ = false, stopped_ = false;
};

}  // namespace taravel
