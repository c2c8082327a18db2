// The listing file (see output_file.h): CR LF added while the text is
// gathered in two staging blocks, one written by the file's own thread while
// the other fills; the temporary file renamed over the target at the end.
#include "generate/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace taravel {

ListingFile::ListingFile(const char* fileName) {
  staging_[0] = static_cast<char*>(std::malloc(StagingBytes));
  staging_[1] = static_cast<char*>(std::malloc(StagingBytes));
  memoryShort_ = staging_[0] == nullptr || staging_[1] == nullptr;
  created_ = !memoryShort_ && file_.Create(fileName);
  if (!created_) return;
  try {
    writer_ = std::thread([this] { RunWriter(); });
  } catch (const std::system_error&) {  // the caller writes each block itself
  }
}

ListingFile::~ListingFile() {
  StopWriter();
  std::free(staging_[0]);
  std::free(staging_[1]);  // file_ removes an uncommitted file
}

void ListingFile::RunWriter() {
  KeepTerminationSignalsAway();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return handedOver_ != nullptr || stopping_; });
    if (handedOver_ == nullptr) return;
    const char* block = handedOver_;
    const size_t bytes = handedOverBytes_;
    lock.unlock();
    const bool written = file_.Write(block, bytes);
    lock.lock();
    if (!written) writerFailed_ = true;
    handedOver_ = nullptr;
    changed_.notify_all();
  }
}

// Waits until the writer has written the block it was handed; false when a
// write failed.
bool ListingFile::WaitForWriter() {
  if (writer_.joinable()) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return handedOver_ == nullptr; });
    if (writerFailed_) failed_ = true;
  }
  return !failed_;
}

void ListingFile::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

// Hands the filled block to the writer (or writes it) and goes on with the
// other block.
bool ListingFile::Flush() {
  if (!WaitForWriter()) return false;
  if (used_ == 0) return true;
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handedOver_ = staging_[filling_];
      handedOverBytes_ = used_;
    }
    changed_.notify_all();
    filling_ ^= 1;
  } else if (!file_.Write(staging_[filling_], used_)) {
    failed_ = true;
  }
  used_ = 0;
  return !failed_;
}

// Copies text into the staging buffer with each "\n" as "\r\n", writing the
// buffer whenever it is full.
bool ListingFile::Write(const char* text, size_t length) {
  if (!created_ || failed_) return false;
  const char* const end = text + length;
  while (text != end) {
    const char* lineFeed = static_cast<const char*>(std::memchr(text, '\n', end - text));
    const char* stop = lineFeed ? lineFeed : end;
    while (text != stop) {  // copy up to the line feed, flushing when full
      const size_t n = std::min<size_t>(stop - text, StagingBytes - used_);
      std::memcpy(staging_[filling_] + used_, text, n);
      used_ += n;
      text += n;
      if (used_ == StagingBytes && !Flush()) return false;
    }
    if (lineFeed) {
      if (used_ + 2 > StagingBytes && !Flush()) return false;
      staging_[filling_][used_++] = '\r';
      staging_[filling_][used_++] = '\n';
      ++text;
    }
  }
  return true;
}

OutputFileResult ListingFile::Finish() {
  if (!created_) return openResult();
  const bool flushed = Flush() && WaitForWriter();
  StopWriter();
  if (!flushed || !file_.Close()) {
    file_.Discard();
    return OutputFileResult::NotWritten;
  }
  return file_.Commit() ? OutputFileResult::Written : OutputFileResult::NotCreated;
}

}  // namespace taravel
