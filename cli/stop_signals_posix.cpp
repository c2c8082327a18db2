// The stop signals of the large-number commands (see stop_signals.h).
#include "cli/stop_signals.h"

#include <signal.h>

#include <cstdlib>
#include <initializer_list>

namespace taravel {

namespace {

volatile sig_atomic_t stopSignal = 0;

void Record(int signal) {
  stopSignal = signal;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = Record;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on (SA_RESTART); the writer looks at
  // the flag between lines.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  // A signal ignored at start (nohup, a background job of a script) stays
  // ignored, as the shell's convention has it.
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);  // a write beyond the file-size limit fails (EFBIG)
}

int StopSignal() {
  return stopSignal;
}

void EndBySignal(int s) {
  signal(s, SIG_DFL);
  raise(s);
  std::_Exit(128 + s);  // not reached for the three signals
}

}  // namespace taravel
