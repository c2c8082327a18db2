#include "app/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace taravel {

namespace {

// Bytes gathered before each write: large enough that the system calls cost
// little, small enough to stay in the level-2 cache.
constexpr size_t StagingBytes = size_t{1} << 20;

}  // namespace

ListingFile::ListingFile(const char* fileName) {
  staging_ = static_cast<char*>(std::malloc(StagingBytes));
  created_ = staging_ != nullptr && file_.Create(fileName);
}

ListingFile::~ListingFile() {
  std::free(staging_);  // file_ removes an uncommitted file
}

bool ListingFile::Flush() {
  if (used_ != 0 && !file_.Write(staging_, used_)) failed_ = true;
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
      std::memcpy(staging_ + used_, text, n);
      used_ += n;
      text += n;
      if (used_ == StagingBytes && !Flush()) return false;
    }
    if (lineFeed) {
      if (used_ + 2 > StagingBytes && !Flush()) return false;
      staging_[used_++] = '\r';
      staging_[used_++] = '\n';
      ++text;
    }
  }
  return true;
}

OutputFileResult ListingFile::Finish() {
  if (!created_) return OutputFileResult::NotCreated;
  if (!Flush() || !file_.Close()) {
    file_.Discard();
    return OutputFileResult::NotWritten;
  }
  return file_.Commit() ? OutputFileResult::Written : OutputFileResult::NotCreated;
}

}  // namespace taravel
