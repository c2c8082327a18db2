// What the command-line program sets up in its process before it works:
// standard streams that are surely open, and the handling of the signals
// that end a Generate request (the large-number commands have their own,
// stop_signals.h).
#pragma once

namespace taravel {

// Descriptors 0, 1 and 2 that the caller closed are opened on /dev/null,
// read-only, so that no file of the program becomes one of them, and a write
// to a closed standard output or error still fails.
void OccupyClosedStandardStreams();

// SIGINT, SIGTERM and SIGHUP remove the file being written and an unfinished
// progress line, then end the process; where the shell made them ignored
// (nohup, a background job) they stay ignored. A write beyond the file-size
// limit fails (EFBIG) and is reported; a closed standard output fails the
// write (EPIPE) and ends the printing.
void InstallGenerateSignalHandlers();

}  // namespace taravel
