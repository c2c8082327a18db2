// Lines of standard input for a batch (see line_reader.h).
#include "cli/line_reader.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

namespace taravel {

bool LineReader::Fill() {
  for (;;) {
    const ssize_t n = read(fd_, buffer_, sizeof buffer_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    begin_ = 0;
    end_ = static_cast<size_t>(n);
    return true;
  }
}

LineReader::Result LineReader::Next(std::string* line) {
  line->clear();
  bool tooLong = false, any = false;
  for (;;) {
    if (begin_ == end_ && (eof_ || !Fill())) {
      if (error_ != 0) return Result::Error;
      if (!any) return Result::End;
      break;  // a last line without a line feed
    }
    any = true;
    const char* start = buffer_ + begin_;
    const void* feed = std::memchr(start, '\n', end_ - begin_);
    const size_t length =
        feed ? static_cast<size_t>(static_cast<const char*>(feed) - start) : end_ - begin_;
    if (!tooLong && line->size() + length <= kMaxLineBytes) {
      line->append(start, length);
    } else {
      tooLong = true;
      line->clear();
    }
    begin_ += length;
    if (feed) {
      ++begin_;
      break;
    }
  }
  if (tooLong) return Result::TooLong;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return Result::Line;
}

}  // namespace taravel
