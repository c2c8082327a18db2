// Writing a listing to its text file.
//
// The listing arrives in pieces with bare line feeds; the file gets every
// line feed as a carriage return and a line feed, the same bytes on every
// platform. The bytes go into a new temporary file beside the target, which
// takes the target's name only when all of them are written and the file is
// closed (TemporaryFile): an interrupted or failed write leaves an earlier
// file of that name as it was, and never a part of a listing under the name.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "generate/temporary_file.h"

namespace taravel {

enum class OutputFileResult {
  Written,      // the whole text is in the file
  NotCreated,   // the file could not be created, or could not take its name
  NotWritten,   // a write or the close failed; nothing was left behind
  MemoryShort,  // the file's working memory could not be had; no file was begun
};

// Where a listing goes while it is written.
class ListingSink {
 public:
  virtual ~ListingSink() = default;
  // Takes the next piece of the listing; false when no target wants more
  // (every one of them failed), so that the writer can stop early.
  virtual bool Write(const char* text, size_t length) = 0;
  // Written while the sink takes the listing; else why it takes nothing
  // (NotCreated, MemoryShort), checked before the first piece.
  virtual OutputFileResult openResult() const { return OutputFileResult::Written; }
  // After the last piece: makes the listing final and says how it went.
  virtual OutputFileResult Finish() = 0;
};

// The listing file. The bytes are gathered, with CR LF, in one of two
// staging blocks; a full block is written by a thread of the file's own
// while the caller goes on rendering into the other, so that the system's
// copy of the data into its file cache overlaps the rendering instead of
// adding to it. (Without that thread, when the system refuses it, the
// blocks are written in turn by the caller.) The writer touches nothing but
// the file and the block it was handed.
class ListingFile final : public ListingSink {
 public:
  // Bytes gathered before each write: large enough that the system calls
  // cost little, small enough to stay in the level-2 cache.
  static constexpr size_t StagingBytes = size_t{1} << 20;
  // The working memory of a file: its two staging blocks.
  static constexpr size_t WorkingBytes = 2 * StagingBytes;

  // Creates the temporary file for fileName; see created().
  explicit ListingFile(const char* fileName);
  ~ListingFile() override;
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  bool created() const { return created_; }
  OutputFileResult openResult() const override {
    return created_       ? OutputFileResult::Written
           : memoryShort_ ? OutputFileResult::MemoryShort
                          : OutputFileResult::NotCreated;
  }
  // The system's error number of the first failure, 0 when none.
  int error() const { return file_.error(); }

  bool Write(const char* text, size_t length) override;
  OutputFileResult Finish() override;

 private:
  bool Flush();
  bool WaitForWriter();
  void StopWriter();
  void RunWriter();

  TemporaryFile file_;
  bool created_ = false;
  bool memoryShort_ = false;  // the staging blocks could not be had
  bool failed_ = false;       // a write failed: nothing more is written
  char* staging_[2] = {};     // the bytes with CR LF, written in large blocks
  int filling_ = 0;           // the block being filled
  size_t used_ = 0;           // its bytes

  // The hand-over to the writer thread, guarded by mutex_.
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const char* handedOver_ = nullptr;  // a block waiting to be written, or null
  size_t handedOverBytes_ = 0;
  bool writerFailed_ = false;
  bool stopping_ = false;
};

}  // namespace taravel
