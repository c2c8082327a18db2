// The POSIX side of TemporaryFile: an unnamed file (O_TMPFILE) that is
// linked under a hidden name when complete, or a named hidden file where
// that is refused; and the handlers that remove it when a signal ends the
// process.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <initializer_list>

#include "generate/temporary_file.h"

namespace taravel {

namespace {

// The path of the file being written, for the signal handlers; set and
// cleared with those signals blocked, so that a handler never sees half of it.
char s_pendingPath[4096];
volatile sig_atomic_t s_hasPending = 0;
// Set once a complete file has taken its target's name (same blocking).
volatile sig_atomic_t s_committed = 0;
void (*s_cleanup)() = nullptr;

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

// The file never takes descriptor 0, 1 or 2: whatever else writes to a
// closed standard stream must not land in it. -1 (errno set) on failure.
int AboveStandardStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  const int saved = errno;
  close(fd);
  errno = saved;
  return moved;
}

// 0 when target may be replaced; else why not. An earlier file (not a link,
// which is replaced and never followed) that the process may not write is
// refused, as opening it for writing would be; for root, as for fopen, only
// a read-only file system refuses.
int ReplaceRefused(const char* target) {
  struct stat st;
  if (lstat(target, &st) != 0 || S_ISLNK(st.st_mode)) return 0;
  return faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// "/proc/self/fd/N", through which an unnamed file is linked.
void ProcPath(int fd, char* path, size_t size) {
  snprintf(path, size, "/proc/self/fd/%d", fd);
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
  if ((error_ = ReplaceRefused(target)) != 0) return false;
  {
    const TerminationSignalsBlocked blocked;
    s_committed = 0;
  }
  // The folder of the target, "." when it names none.
  char folder[4096];
  const char* slash = strrchr(target, '/');
  if (slash == nullptr)
    strcpy(folder, ".");
  else
    snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash == target ? 1 : slash - target),
             target);
  errno = PlantedFileError(FileStep::CreateUnnamed);
  const int fd =
      errno != 0 ? -1 : AboveStandardStreams(open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (fd >= 0) {
    char proc[32];
    ProcPath(fd, proc, sizeof proc);
    struct stat st;
    if (stat(proc, &st) == 0) {  // it can be linked when complete
      handle_ = fd;
      unnamed_ = true;
      return true;
    }
    close(fd);
  }
  return CreateNamed();
}

// The named way: a hidden file beside the target, created exclusively.
bool TemporaryFile::CreateNamed() {
  unnamed_ = false;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    if (!TemporaryName(target_, attempt, path_, sizeof path_)) {
      error_ = ENAMETOOLONG;
      return false;
    }
    const TerminationSignalsBlocked blocked;
    errno = PlantedFileError(FileStep::CreateNamed);
    const int fd =
        errno != 0 ? -1 : open(path_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      pending_ = true;
      memcpy(s_pendingPath, path_, sizeof path_);
      s_hasPending = 1;
      handle_ = AboveStandardStreams(fd);
      if (handle_ >= 0) return true;
      error_ = errno;
      Discard();
      return false;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
  return false;
}

bool TemporaryFile::Write(const void* data, size_t length) {
  if (handle_ < 0) return false;
  if (const int planted = PlantedFileError(FileStep::Write)) {
    error_ = planted;
    return false;
  }
  const char* p = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = write(static_cast<int>(handle_), p, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// Links the complete unnamed file under a fresh hidden name beside the
// target, with the signals blocked, so that a handler knows the name as soon
// as it exists.
bool TemporaryFile::GiveName() {
  char proc[32];
  ProcPath(static_cast<int>(handle_), proc, sizeof proc);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    if (!TemporaryName(target_, attempt, path_, sizeof path_)) {
      error_ = ENAMETOOLONG;
      return false;
    }
    const TerminationSignalsBlocked blocked;
    if (linkat(AT_FDCWD, proc, AT_FDCWD, path_, AT_SYMLINK_FOLLOW) == 0) {
      pending_ = true;
      unnamed_ = false;
      memcpy(s_pendingPath, path_, sizeof path_);
      s_hasPending = 1;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
  return false;
}

bool TemporaryFile::Close() {
  if (handle_ < 0) return false;
  const int fd = static_cast<int>(handle_);
  if (const int planted = PlantedFileError(FileStep::Close)) {
    if (error_ == 0) error_ = planted;
  } else if (error_ == 0 && unnamed_) {
    GiveName();
  }
  handle_ = -1;
  unnamed_ = false;
  if (close(fd) != 0 && error_ == 0) error_ = errno;
  return error_ == 0;
}

bool TemporaryFile::Commit() {
  if (handle_ >= 0 || !pending_) return false;
  const TerminationSignalsBlocked blocked;
  if (error_ == 0) error_ = ReplaceRefused(target_);
  if (error_ == 0) error_ = PlantedFileError(FileStep::Rename);
  if (error_ == 0 && rename(path_, target_) == 0) {
    pending_ = false;
    s_hasPending = 0;
    s_committed = 1;
    return true;
  }
  if (error_ == 0) error_ = errno;
  unlink(path_);
  pending_ = false;
  s_hasPending = 0;
  return false;
}

void TemporaryFile::Discard() {
  if (handle_ >= 0) close(static_cast<int>(handle_));  // an unnamed file goes with it
  handle_ = -1;
  unnamed_ = false;
  if (!pending_) return;
  const TerminationSignalsBlocked blocked;
  unlink(path_);
  pending_ = false;
  s_hasPending = 0;
}

void KeepTerminationSignalsAway() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RemovePendingTemporaryFile() {
  if (s_hasPending) unlink(s_pendingPath);
}

namespace {

void EndOnSignal(int signal) {
  if (s_committed) return;  // the new file is in place: the run has succeeded
  RemovePendingTemporaryFile();
  if (s_cleanup != nullptr) s_cleanup();
  ::signal(signal, SIG_DFL);
  raise(signal);  // delivered when the handler returns
}

}  // namespace

void InstallTerminationHandlers(void (*cleanup)()) {
  s_cleanup = cleanup;
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now;
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction handler = {};
    handler.sa_handler = EndOnSignal;
    handler.sa_mask = TerminationSignals();
    sigaction(s, &handler, nullptr);
  }
}

}  // namespace taravel
