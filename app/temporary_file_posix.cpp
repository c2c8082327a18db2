/*
 * Writes a file under a hidden temporary name beside its target, then renames it over the target
 * on commit or unlinks it otherwise. Create opens a fresh name, Write may be called any number of
 * times, Close must come before Commit, and Discard drops an uncommitted file. The pending path is
 * also copied into static storage for RemovePendingTemporaryFile, and every change to it happens
 * with SIGINT, SIGTERM and SIGHUP blocked.
 */
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "app/temporary_file.h"

namespace taravel {

namespace {

// The path of the file being written, for the signal handlers; set and
// cleared with those signals blocked, so that a handler never sees half of it.
char s_pendingPath[4096];
// Raised only after the path is fully copied, and lowered once the file is renamed or unlinked.
volatile sig_atomic_t s_hasPending = 0;

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked() {
    const sigset_t set = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  // Restoring the saved mask, rather than unblocking, keeps signals blocked when the caller had
  // already blocked them.
  ~TerminationSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_;
};

// A hidden name beside target, "dir/.name.XXXXXX.part", drawn from the
// clock, the process id and the attempt.
bool TemporaryName(const char* target, unsigned attempt, char* path, size_t size) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const uint64_t seed = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                        static_cast<uint64_t>(getpid()) << 20 ^ attempt;
  return TemporaryFileName(target, ".", false, seed, path, size);
}

}  // namespace

bool TemporaryFile::Create(const char* target) {
  Discard();
  error_ = 0;
  if (strlen(target) >= sizeof target_) {
    error_ = ENAMETOOLONG;
    return false;
  }
  strcpy(target_, target);
  // Only EEXIST leads to another name; any other open error stops at once.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    if (!TemporaryName(target, attempt, path_, sizeof path_)) {
      error_ = ENAMETOOLONG;
      return false;
    }
    const TerminationSignalsBlocked blocked;
    // O_EXCL makes open fail on an existing name, and O_NOFOLLOW refuses a symbolic link.
    const int fd = open(path_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      handle_ = fd;
      pending_ = true;
      memcpy(s_pendingPath, path_, sizeof path_);
      s_hasPending = 1;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
  return false;
}

bool TemporaryFile::Write(const void* data, size_t length) {
  if (handle_ < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = write(static_cast<int>(handle_), p, length);
    if (n < 0) {
      // An interrupted write is retried, and a short one advances p.
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool TemporaryFile::Close() {
  if (handle_ < 0) return false;
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (close(fd) == 0) return true;
  // An earlier Write error is kept rather than replaced.
  if (error_ == 0) error_ = errno;
  return false;
}

bool TemporaryFile::Commit() {
  // A file still open, or nothing pending, is refused.
  if (handle_ >= 0 || !pending_) return false;
  const TerminationSignalsBlocked blocked;
  // After any earlier error the temporary file is unlinked and the target is left alone.
  if (error_ == 0 && rename(path_, target_) == 0) {
    pending_ = false;
    s_hasPending = 0;
    return true;
  }
  if (error_ == 0) error_ = errno;
  unlink(path_);
  pending_ = false;
  s_hasPending = 0;
  return false;
}

void TemporaryFile::Discard() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  if (!pending_) return;
  const TerminationSignalsBlocked blocked;
  unlink(path_);
  pending_ = false;
  s_hasPending = 0;
}

const char* SystemErrorText(int error) {
  return strerror(error);
}

void KeepTerminationSignalsAway() {
  const sigset_t set = TerminationSignals();
  // Threads created afterwards by this thread inherit the blocked mask.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RemovePendingTemporaryFile() {
  // Touches only the flag and the static buffer; unlink is async-signal-safe.
  if (s_hasPending) unlink(s_pendingPath);
}

}  // namespace taravel
