// SIGINT, SIGTERM and SIGHUP during a large-number command: the first one
// is only recorded, so that the output can end after a whole line; the
// handler is then the default again, so a second signal ends the process at
// once. SIGPIPE is ignored: a closed standard output fails the write (EPIPE)
// and the command ends with a message instead; so is SIGXFSZ, for a write
// beyond the file-size limit (EFBIG), which then ends as a full disk does.
// On Windows the console's control events play the signals' part
// (stop_signals_win32.cpp).
#pragma once

namespace taravel {

void CatchStopSignals();

// The signal that asked the process to stop, or 0.
int StopSignal();

// Ends the process by `signal`, as the signal would have without a handler.
[[noreturn]] void EndBySignal(int signal);

}  // namespace taravel
