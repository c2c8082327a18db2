// What the command-line program sets up in its process before it works:
// its arguments as UTF-8, standard streams that are surely open, the
// handling of the signals (on Windows the console's control events) that
// end a Generate request (the large-number commands have their own,
// stop_signals.h), and the processors it may use.
// process_setup_posix.cpp and process_setup_win32.cpp implement it.
#pragma once
#include <string>
#include <vector>

namespace taravel {

// The program's arguments in UTF-8. On Linux those of main, as they are.
// On Windows those of the wide command line, split as the C runtime splits
// it, whatever the console's code page, so that no character is lost to it.
class Utf8Arguments {
 public:
  Utf8Arguments(int argc, char** argv);
  int count() const { return static_cast<int>(pointers_.size()) - 1; }
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;  // into texts_, then a null pointer
};

// Linux: descriptors 0, 1 and 2 that the caller closed are opened on
// /dev/null, read-only, so that no file of the program becomes one of them,
// and a write to a closed standard output or error still fails.
// Windows: standard input is read in binary mode (a Ctrl+Z in a piped
// batch is no end of input; LineReader drops the CR of CR LF), and a console
// shows the UTF-8 of the messages (its output code page is UTF-8 until the
// process ends, then the one it had). The program's files are Windows
// handles, never one of the C runtime's descriptors 0 to 2.
void OccupyClosedStandardStreams();

// Puts the console's output code page back as the program found it
// (Windows; nothing elsewhere). For the paths that end the process without
// returning from main.
void RestoreConsole();

// SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and the
// console's close, log-off and shut-down events) remove the file being
// written and an unfinished progress line, then end the process (on
// Windows with STATUS_CONTROL_C_EXIT); where they are ignored at start
// (nohup, a background job; on Windows a process group without Ctrl+C)
// they stay ignored. On Linux a write beyond the file-size limit fails
// (EFBIG) and is reported; a closed standard output fails the write (EPIPE)
// and ends the printing.
void InstallGenerateSignalHandlers();

// The processors this process may run on (at least 1). On Windows every
// processor of every processor group.
unsigned ProcessorCount();

}  // namespace taravel
