// The standard streams and the signals of the command-line program (see
// process_setup.h).
#include "cli/process_setup.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "cli/progress_line.h"
#include "generate/temporary_file.h"

namespace taravel {

void OccupyClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) close(opened);  // fd was taken meanwhile
  }
}

void InstallGenerateSignalHandlers() {
  InstallTerminationHandlers(EraseProgressLine);
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace taravel
