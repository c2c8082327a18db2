// Lines of standard input for a batch (see line_reader.h).
#include "cli/line_reader.h"

#include <errno.h>

#include <cstring>

#include "cli/standard_streams.h"

namespace taravel {

bool LineReader::Fill() {
  const ssize_t n = ReadSome(fd_, buffer_, sizeof buffer_);
  if (n < 0) error_ = errno;
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<size_t>(n);
  return true;
}

LineReader::Result LineReader::Next(std::string* line) {
  if (started_) return ReadLine(line);
  started_ = true;
  return FirstLine(line);
}

// The first line, with the byte-order marks looked at. A mark may come in
// pieces from a pipe, so it is looked for in the line, not in one read.
LineReader::Result LineReader::FirstLine(std::string* line) {
  const Result result = ReadLine(line);
  if (result != Result::Line) return result;
  if (line->starts_with("\xFF\xFE") || line->starts_with("\xFE\xFF")) {
    encoding_ = (*line)[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
    return Result::Utf16;
  }
  if (line->starts_with("\xEF\xBB\xBF")) line->erase(0, 3);
  return result;
}

LineReader::Result LineReader::ReadLine(std::string* line) {
  line->clear();
  bool tooLong = false, any = false;
  // A line of kMaxLineBytes and its carriage return are kept whole.
  constexpr size_t kKept = kMaxLineBytes + 1;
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
    if (!tooLong && line->size() + length <= kKept) {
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
  if (line->size() > kMaxLineBytes) {
    line->clear();
    return Result::TooLong;
  }
  return Result::Line;
}

}  // namespace taravel
