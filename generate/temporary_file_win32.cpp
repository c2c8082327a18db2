// The Windows side of TemporaryFile: a hidden file beside the target,
// removed by every path on which the program ends early that it controls
// (the destructor, Discard, an exit of the process while it is pending, and
// in the command-line program the console's control events).
//
// The console's events (Ctrl+C, Ctrl+Break, the window's close) reach the
// handler on a thread of their own while the program writes. The file is
// opened with FILE_SHARE_DELETE, so the handler can delete it while the
// writer still holds it open (it goes when the handle closes, at the latest
// with the process), and s_fileLock orders the handler against the steps that
// create, close, rename and discard the file: the handler sees either a
// pending file, which it deletes, or a committed one, after which the run
// has succeeded and the event is let go.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "generate/temporary_file.h"

namespace taravel {

namespace {

// The path of the file being written, and its handle while it is open, for
// RemovePendingTemporaryFile at the exit of the process (which must close
// the handle first: an open file cannot be deleted).
char s_pendingPath[4096];
bool s_hasPending = false;
HANDLE s_pendingHandle = INVALID_HANDLE_VALUE;
// Set once a complete file has taken its target's name.
bool s_committed = false;
// Guards the four values above against the console's event handler.
std::mutex s_fileLock;
void (*s_cleanup)() = nullptr;

// The exit status of a console program ended by Ctrl+C or its console.
constexpr UINT kControlCExit = 0xC000013A;

void SetPending(const char* path, HANDLE file) {
  static bool removeAtExit = std::atexit(RemovePendingTemporaryFile) == 0;
  (void)removeAtExit;
  std::memcpy(s_pendingPath, path, sizeof s_pendingPath);
  s_hasPending = true;
  s_pendingHandle = file;
}

// 0 when target may be replaced; ERROR_ACCESS_DENIED for an earlier file
// marked read-only, which opening it for writing would refuse.
int ReplaceRefused(const char* target) {
  const DWORD attributes = GetFileAttributesA(target);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return 0;
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ERROR_ACCESS_DENIED : 0;
}

// A hidden name beside target, "dir\\.name.XXXXXX.part", drawn from the
// counter, the process id and the attempt.
bool TemporaryName(const char* target, unsigned attempt, char* path, size_t size) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const uint64_t seed = static_cast<uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ull ^
                        static_cast<uint64_t>(GetCurrentProcessId()) << 20 ^ attempt;
  return TemporaryFileName(target, ".", true, seed, path, size);
}

HANDLE AsHandle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

bool TemporaryFile::Create(const char* target) {
  Discard();
  error_ = 0;
  if (std::strlen(target) >= sizeof target_) {
    error_ = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  std::strcpy(target_, target);
  if ((error_ = ReplaceRefused(target)) != 0) return false;
  std::lock_guard<std::mutex> lock(s_fileLock);
  s_committed = false;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    if (!TemporaryName(target, attempt, path_, sizeof path_)) {
      error_ = ERROR_FILENAME_EXCED_RANGE;
      return false;
    }
    // CREATE_NEW fails on any existing name, a link included.
    const DWORD planted = static_cast<DWORD>(PlantedFileError(FileStep::CreateNamed));
    const HANDLE file =
        planted != 0
            ? INVALID_HANDLE_VALUE
            : CreateFileA(path_, GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<intptr_t>(file);
      pending_ = true;
      SetPending(path_, file);
      return true;
    }
    const DWORD error = planted != 0 ? planted : GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      error_ = static_cast<int>(error);
      return false;
    }
  }
  error_ = ERROR_FILE_EXISTS;
  return false;
}

bool TemporaryFile::Write(const void* data, size_t length) {
  if (handle_ == -1) return false;
  if (const int planted = PlantedFileError(FileStep::Write)) {
    error_ = planted;
    return false;
  }
  const char* p = static_cast<const char*>(data);
  while (length > 0) {
    const DWORD chunk = length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), p, chunk, &written, nullptr) || written == 0) {
      error_ = static_cast<int>(GetLastError());
      if (error_ == 0) error_ = ERROR_WRITE_FAULT;
      return false;
    }
    p += written;
    length -= written;
  }
  return true;
}

bool TemporaryFile::Close() {
  if (handle_ == -1) return false;
  std::lock_guard<std::mutex> lock(s_fileLock);
  const HANDLE file = AsHandle(handle_);
  handle_ = -1;
  s_pendingHandle = INVALID_HANDLE_VALUE;
  const int planted = PlantedFileError(FileStep::Close);
  if (CloseHandle(file) && planted == 0) return true;
  if (error_ == 0) error_ = planted != 0 ? planted : static_cast<int>(GetLastError());
  return false;
}

bool TemporaryFile::Commit() {
  if (handle_ != -1 || !pending_) return false;
  std::lock_guard<std::mutex> lock(s_fileLock);
  pending_ = false;
  s_hasPending = false;
  if (error_ == 0) error_ = ReplaceRefused(target_);
  if (error_ == 0) error_ = PlantedFileError(FileStep::Rename);
  // The file was hidden while it was written; the target is a plain file.
  const DWORD attributes = GetFileAttributesA(path_);
  if (error_ == 0 && attributes != INVALID_FILE_ATTRIBUTES &&
      !SetFileAttributesA(path_, attributes & ~FILE_ATTRIBUTE_HIDDEN))
    error_ = static_cast<int>(GetLastError());
  if (error_ == 0 && MoveFileExA(path_, target_, MOVEFILE_REPLACE_EXISTING)) {
    s_committed = true;
    return true;
  }
  if (error_ == 0) error_ = static_cast<int>(GetLastError());
  DeleteFileA(path_);
  return false;
}

void TemporaryFile::Discard() {
  std::lock_guard<std::mutex> lock(s_fileLock);
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
  s_pendingHandle = INVALID_HANDLE_VALUE;
  handle_ = -1;
  if (!pending_) return;
  pending_ = false;
  s_hasPending = false;
  DeleteFileA(path_);
}

void KeepTerminationSignalsAway() {}

void RemovePendingTemporaryFile() {
  std::lock_guard<std::mutex> lock(s_fileLock);
  if (!s_hasPending) return;
  if (s_pendingHandle != INVALID_HANDLE_VALUE) CloseHandle(s_pendingHandle);
  s_pendingHandle = INVALID_HANDLE_VALUE;
  DeleteFileA(s_pendingPath);
  s_hasPending = false;
}

namespace {

// The console's event: the pending file deleted (still open in the writer,
// it goes when the process ends), the cleanup, the end of the process. Once
// the file is committed the run finishes as it would have: Ctrl+C and
// Ctrl+Break are let go; for the close, log-off and shut-down events, which
// end the process when the handler returns, the handler waits so that the
// run can finish within the seconds the system allows.
BOOL WINAPI EndOnConsoleEvent(DWORD event) {
  {
    std::lock_guard<std::mutex> lock(s_fileLock);
    if (!s_committed) {
      if (s_hasPending) DeleteFileA(s_pendingPath);
      if (s_cleanup != nullptr) s_cleanup();
      ExitProcess(kControlCExit);  // the lock goes with the process
    }
  }
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void InstallTerminationHandlers(void (*cleanup)()) {
  s_cleanup = cleanup;
  SetConsoleCtrlHandler(EndOnConsoleEvent, TRUE);
}

}  // namespace taravel
