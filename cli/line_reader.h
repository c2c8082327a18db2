// Lines of standard input for a batch: split at line feeds, a carriage
// return before the feed dropped (files from Windows), the last line read
// even without a feed. A line longer than kMaxLineBytes is reported as such
// and skipped without being kept, so no input makes memory grow beyond it.
#pragma once
#include <cstddef>
#include <string>

namespace taravel {

class LineReader {
 public:
  enum class Result { Line, TooLong, End, Error };
  // Far above the longest sensible expression of a 1024-digit number.
  static constexpr size_t kMaxLineBytes = 1 << 16;

  explicit LineReader(int fd) : fd_(fd) {}
  Result Next(std::string* line);
  int error() const { return error_; }

 private:
  bool Fill();

  int fd_;
  char buffer_[1 << 16];
  size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  int error_ = 0;
};

}  // namespace taravel
