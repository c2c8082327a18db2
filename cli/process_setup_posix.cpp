// The arguments, standard streams, signals and processors of the
// command-line program on Linux (see process_setup.h).
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "cli/process_setup.h"
#include "cli/progress_line.h"
#include "generate/temporary_file.h"

namespace taravel {

Utf8Arguments::Utf8Arguments(int argc, char** argv) : pointers_(argv, argv + argc) {
  // The closing null pointer ends the list as argv[argc] ends argv.
  pointers_.push_back(nullptr);
}

void OccupyClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    // Only a descriptor that fcntl reports closed (EBADF) is filled; open takes the lowest free
    // descriptor, so it lands on fd.
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) close(opened);  // fd was taken meanwhile
  }
}

void RestoreConsole() {}

void InstallGenerateSignalHandlers() {
  InstallTerminationHandlers(EraseProgressLine);
  // Ignored, these signals turn an over-limit write or a write to a closed pipe into a failed
  // write (EFBIG, EPIPE) instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

unsigned ProcessorCount() {
  cpu_set_t set;
  // Counts processors allowed by this process's affinity, e.g. 4 of 16; otherwise
  // hardware_concurrency, never below 1.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

}  // namespace taravel
