// A file that takes its final name only once it is complete.
//
// Create makes the new file in the target's folder. On Linux it is first an
// unnamed file (O_TMPFILE), which nothing can leave behind; where the file
// system or a missing /proc refuses that, it is a named file with a hidden
// name of its own, created exclusively and never through a link. Write
// appends to it. Close ends the writing and, for an unnamed file, gives it a
// fresh hidden name; Commit renames it over the target in one step, so the
// target is either the old file (untouched) or the whole new one, never a
// part. A file that is not committed is removed: by Discard, by the
// destructor, and by RemovePendingTemporaryFile (from the command-line
// program's signal handlers; on Windows also when the process exits).
// The new file gets the mode a plain fopen would give it (0666 less the
// umask); a link under the target name is replaced, not followed; an earlier
// file that the process may not write (read-only) is refused, as fopen
// would refuse it, and stays as it was.
//
// temporary_file.cpp holds the portable name rule; temporary_file_posix.cpp
// and temporary_file_win32.cpp the system calls.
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
  // data could not be stored. The file stays, under a hidden name.
  bool Close();
  // Renames the closed file over the target; on failure (a folder of that
  // name, an earlier file made read-only meanwhile) the file is removed and
  // error() says why.
  bool Commit();
  // Closes and removes the file, if there is one.
  void Discard();

  // The system's error number of the first failure (errno, or the Windows
  // error code); 0 while nothing failed.
  int error() const { return error_; }

 private:
  bool CreateNamed();
  bool GiveName();

  intptr_t handle_ = -1;  // open file, or -1
  bool unnamed_ = false;  // the open file has no name yet (O_TMPFILE)
  bool pending_ = false;  // the file exists under path_
  char path_[4096] = {};
  char target_[4096] = {};
  int error_ = 0;
};

// A test seam: the steps of a TemporaryFile that can fail, and a hook that
// is asked before each of them. The hook returns 0 to let the step run, or
// an error number that the step then fails with, as if the system had
// refused it. None in the programs. Write is asked once per call, from
// whichever thread writes; Rename is asked with the termination signals
// blocked, just before the complete file takes the target's name.
enum class FileStep { CreateUnnamed, CreateNamed, Write, Close, Rename };
using FileStepHook = int (*)(FileStep step);
// Puts in hook (null: none). Set it while no file is being written.
void SetFileStepHook(FileStepHook hook);
// 0, or the error number that the hook plants for step.
int PlantedFileError(FileStep step);

// The name of a temporary file for target: in the same folder (the part up
// to the last '/', or also '\\' where that separates folders), prefix, the
// file's own name, '.', six letters or digits drawn from seed, ".part".
// False when it does not fit size bytes.
bool TemporaryFileName(const char* target, const char* prefix, bool backslashSeparates,
                       uint64_t seed, char* path, size_t size);

// Keeps SIGINT, SIGTERM and SIGHUP away from the calling thread, so that
// they reach the thread that creates and renames the files, which blocks
// them around those steps. Every other thread of the command-line program
// calls it first. (POSIX; nothing to do on Windows.)
void KeepTerminationSignalsAway();

// Handlers for SIGINT, SIGTERM and SIGHUP, each installed only where the
// signal is not ignored at start (nohup, a background job): the file being
// written is removed, cleanup (async-signal-safe, may be null) runs, and the
// signal ends the process as it would have. Once a file has taken its name
// the run has succeeded: a signal that arrives then is let go, and the run
// finishes as it would have. On Windows a console control handler does the
// same for Ctrl+C, Ctrl+Break and the console's close, log-off and
// shut-down, and ends the process with STATUS_CONTROL_C_EXIT (0xC000013A).
void InstallTerminationHandlers(void (*cleanup)());

// Removes the file that a TemporaryFile of this process is writing, if any.
// Async-signal-safe on POSIX.
void RemovePendingTemporaryFile();

}  // namespace taravel
