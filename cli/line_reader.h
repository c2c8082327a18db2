// Lines of standard input for a batch: split at line feeds, a carriage
// return before the feed dropped (files from Windows), the last line read
// even without a feed. A line longer than kMaxLineBytes (not counting that
// carriage return) is reported as such and skipped without being kept, so
// no input makes memory grow beyond it. A UTF-8 byte-order mark at the very
// start (as Windows editors write) is skipped; a UTF-16 one ends the input
// with its own result, since no line of such text could be read.
#pragma once
#include <cstddef>
#include <string>

namespace taravel {

class LineReader {
 public:
  enum class Result { Line, TooLong, End, Error, Utf16 };
  // Far above the longest sensible expression of a 1024-digit number.
  static constexpr size_t kMaxLineBytes = 1 << 16;

  explicit LineReader(int fd) : fd_(fd) {}
  Result Next(std::string* line);
  int error() const { return error_; }
  // For Result::Utf16: "UTF-16LE" or "UTF-16BE".
  const char* encoding() const { return encoding_; }

 private:
  bool Fill();
  Result ReadLine(std::string* line);
  Result FirstLine(std::string* line);

  int fd_;
  char buffer_[1 << 16];
  size_t begin_ = 0, end_ = 0;
  bool eof_ = false, started_ = false;
  int error_ = 0;
  const char* encoding_ = "";
};

}  // namespace taravel
