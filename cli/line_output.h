// Standard output of the large-number commands: whole lines only. Lines are
// gathered in a buffer and written past the C library (standard_streams.h);
// when a stop signal comes
// in the middle of a write, the write goes on to the end of the line it is
// in and no further, so the output ends after a whole line.
#pragma once
#include <string>

namespace taravel {

class LineOutput {
 public:
  LineOutput() = default;

  // Adds one line (without its line feed); writes when the buffer is full.
  // False once a write has failed or a stop signal ended the output.
  bool Add(const std::string& line);
  // Writes what is buffered.
  bool Flush();
  bool failed() const { return failed_; }

 private:
  static constexpr size_t kBufferBytes = 1 << 16;
  std::string buffer_;
  bool failed_ = false, stopped_ = false;
};

}  // namespace taravel
