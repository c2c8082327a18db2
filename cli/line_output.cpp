// Whole lines to standard output, gathered and written in one go (see
// line_output.h).
#include "cli/line_output.h"

#include <cstring>

#include "cli/standard_streams.h"
#include "cli/stop_signals.h"

namespace taravel {

bool LineOutput::Add(const std::string& line) {
  if (failed_ || stopped_) return false;
  buffer_ += line;
  buffer_ += '\n';
  return buffer_.size() < kBufferBytes || Flush();
}

bool LineOutput::Flush() {
  if (failed_ || stopped_) return false;
  size_t done = 0, end = buffer_.size();
  while (done < end) {
    if (StopSignal() != 0 && (done == 0 || buffer_[done - 1] == '\n')) {
      stopped_ = true;
      break;
    }
    const long n = WriteSomeText(StandardStream::Output, buffer_.data() + done, end - done);
    if (n < 0) {
      failed_ = true;
      break;
    }
    done += static_cast<size_t>(n);
    // Stopped during the write: only the rest of the current line follows.
    if (StopSignal() != 0 && done < end && buffer_[done - 1] != '\n') {
      const void* lineEnd = std::memchr(buffer_.data() + done, '\n', end - done);
      end = static_cast<size_t>(static_cast<const char*>(lineEnd) - buffer_.data()) + 1;
    }
  }
  buffer_.clear();
  return !failed_ && !stopped_;
}

}  // namespace taravel
