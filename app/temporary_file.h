// A file that takes its final name only once it is complete.
//
// Create makes a new file beside the target (same directory, a hidden name
// of its own), exclusively and never through a link: an existing file, link
// or folder of that name makes it try another name. Write appends to it;
// Commit closes it and renames it over the target in one step, so the target
// is either the old file (untouched) or the whole new one, never a part.
// A file that is not committed is removed: by Discard, by the destructor,
// and (command-line program) by RemovePendingTemporaryFile from a signal
// handler. The new file gets the mode a plain fopen would give it (0666 less
// the umask); a link under the target name is replaced, not followed.
//
// system_services_posix.cpp and system_services_win32.cpp implement it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace taravel {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { Discard(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the new file for target; false (with error()) when it cannot.
  bool Create(const char* target);
  // Appends length bytes; false (with error()) when they could not all be
  // written.
  bool Write(const void* data, size_t length);
  // Closes the file; false (with error()) when the system reports that the
  // data could not be stored. The file stays, under its own name.
  bool Close();
  // Renames the closed file over the target; on failure (a folder of that
  // name, say) the file is removed and error() says why.
  bool Commit();
  // Closes and removes the file, if there is one.
  void Discard();

  // The system's error number of the first failure (errno, or the Windows
  // error code); 0 while nothing failed.
  int error() const { return error_; }

 private:
  intptr_t handle_ = -1;  // open file, or -1
  bool pending_ = false;  // the file exists under path_
  char path_[4096] = {};
  char target_[4096] = {};
  int error_ = 0;
};

// The name of a temporary file for target: in the same folder (the part up
// to the last '/', or also '\\' where that separates folders), prefix, the
// file's own name, '.', six letters or digits drawn from seed, ".part".
// False when it does not fit size bytes.
bool TemporaryFileName(const char* target, const char* prefix, bool backslashSeparates,
                       uint64_t seed, char* path, size_t size);

// The system's text for an error number of TemporaryFile::error().
const char* SystemErrorText(int error);

// Keeps SIGINT, SIGTERM and SIGHUP away from the calling thread, so that
// they reach the thread that creates and renames the files, which blocks
// them around those steps. Every other thread of the command-line program
// calls it first. (POSIX; nothing to do on Windows.)
void KeepTerminationSignalsAway();

// Removes the file that a TemporaryFile of this process is writing, if any.
// Async-signal-safe: the command-line program calls it from its handlers of
// SIGINT, SIGTERM and SIGHUP before the process ends. (POSIX only.)
void RemovePendingTemporaryFile();

}  // namespace taravel
