// Whole lines to standard output, gathered and written in one go (see
// line_output.h).
#include "cli/line_output.h"

#include <algorithm>
#include <cstring>

#include "cli/stop_signals.h"

namespace taravel {

LineOutput::LineOutput(int fd) : fd_(fd) {
  buffer_.reserve(kReservedBytes);
  if (fd == 1) start_ = MarkStandardOutput();
}

bool LineOutput::Add(const std::string& line) {
  if (failed_ || stopped_) return false;
  buffer_ += line;
  buffer_ += '\n';
  return buffer_.size() < kBufferBytes || Flush();
}

bool LineOutput::Flush() {
  if (failed_ || stopped_) return false;
  size_t done = 0, end = buffer_.size(), whole = 0;  // whole: the end of the last whole line
  while (done < end) {
    if (StopSignal() != 0 && (done == 0 || buffer_[done - 1] == '\n')) {
      stopped_ = true;
      break;
    }
    const ssize_t n = WriteSome(fd_, buffer_.data() + done, end - done);
    if (n < 0) {
      failed_ = true;
      break;
    }
    done += static_cast<size_t>(n);
    whole = WholeLinesEnd(buffer_.data(), done);
    // Stopped during the write: only the rest of the current line follows.
    if (StopSignal() != 0 && done < end && buffer_[done - 1] != '\n') {
      const void* lineEnd = std::memchr(buffer_.data() + done, '\n', end - done);
      end = static_cast<size_t>(static_cast<const char*>(lineEnd) - buffer_.data()) + 1;
    }
  }
  if (!failed_ && end < buffer_.size()) stopped_ = true;  // the rest is not to be written
  wholeBytes_ += whole;
  if (kLineFeedsWiden)
    wholeLines_ += static_cast<uint64_t>(std::count(buffer_.data(), buffer_.data() + whole, '\n'));
  if (failed_ && fd_ == 1) CutBackStandardOutput(start_, wholeBytes_, wholeLines_);
  buffer_.clear();
  return !failed_ && !stopped_;
}

}  // namespace taravel
