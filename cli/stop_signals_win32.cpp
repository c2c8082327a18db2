// The stop signals of the large-number commands on Windows: the console's
// control events (see stop_signals.h). The system calls the handler on a
// thread of its own. Ctrl+C and Ctrl+Break are only recorded; the writer
// looks at the record between lines, as after SIGINT on Linux, and ends the
// process with STATUS_CONTROL_C_EXIT. For the close, log-off and shut-down
// events the process ends as soon as the handler returns, so the handler
// waits instead: the writer ends the process after its line, well within
// the few seconds the system allows. A second event ends the process at
// once. A process started with Ctrl+C disabled (a new process group) gets
// no Ctrl+C event, as a signal ignored at start stays ignored on Linux.
#include <windows.h>

#include "cli/process_setup.h"
#include "cli/stop_signals.h"

namespace taravel {

namespace {

// The event that asked the process to stop, plus one; 0 while none did.
volatile LONG s_stopEvent = 0;

// The exit status of a console program ended by Ctrl+C or its console.
constexpr UINT kControlCExit = 0xC000013A;

BOOL WINAPI RecordStop(DWORD event) {
  if (InterlockedCompareExchange(&s_stopEvent, static_cast<LONG>(event) + 1, 0) != 0) {
    RestoreConsole();
    ExitProcess(kControlCExit);
  }
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void CatchStopSignals() {
  SetConsoleCtrlHandler(RecordStop, TRUE);
}

int StopSignal() {
  return static_cast<int>(s_stopEvent);
}

void EndBySignal(int) {
  RestoreConsole();
  ExitProcess(kControlCExit);
}

}  // namespace taravel
