// taravel: the Generate command and the large-number commands on the
// command line.
//
//   taravel MIN MAX [--file] [--print]
//   taravel --next|--previous|--is-prime N... | --random BITS [options]
//
// MIN MAX counts the primes of [MIN, MAX] (factorizes MIN when MIN = MAX)
// and prints the count, its time and the size of the listing. --file writes
// the same file as the window program; --print writes the listing (or the
// sentence) to standard output, and everything else then goes to standard
// error. The large-number commands are large_number_commands.h.
//
// The files of this folder, by concern:
//   command_line_arguments  MIN MAX and its options, parsed
//   usage_text              the text of --help
//   terminal_view           the Generate command's view: the summary, errors,
//                           the steps of a request for the progress line
//   terminal_sink           the listing into its file and onto standard output
//   progress_line           the line that shows a long request on a terminal
//   process_setup           arguments, standard streams, signals, processors
//   standard_streams        raw reads and writes of the standard streams,
//                           waiting for streams left non-blocking; a failed
//                           standard output cut back to its last whole line
//   tuplets_command         MIN MAX --tuplets K: prime k-tuplets
//   large_number_*, number_expression, batch_runner, line_reader,
//   line_output, stop_signals   the large-number commands
//
// How to add an option to the Generate command line:
//   1) give CommandLine a field for it and parse it in ParseCommandLine
//      (command_line_arguments.cpp), with a case of its own in the tests of
//      tests/cli/cli_test.cpp;
//   2) give it its line in UsageText (usage_text.cpp);
//   3) let TerminalView (or TerminalSink, for where the listing goes) act on
//      it; what the Generate command itself does stays in generate/.
// A large-number option goes the same way through large_number_arguments.*
// and large_number_commands.*.
#include <cstdio>

#include "cli/command_line_arguments.h"
#include "cli/large_number_arguments.h"
#include "cli/large_number_commands.h"
#include "cli/process_setup.h"
#include "cli/progress_line.h"
#include "cli/terminal_view.h"
#include "cli/tuplets_command.h"
#include "cli/usage_text.h"
#include "engine/engine_tables.h"
#include "generate/generate_command.h"
#include "veltrum/kernel.hpp"  // Veltrum's Montgomery kernel in use

namespace taravel {
namespace {

// One Generate request: its summary, and the exit status.
int RunGenerateCommandLine(const CommandLine& line) {
  InstallGenerateSignalHandlers();
  InitPrimeTables();
  if (!TablesComplete) {
    std::fputs("taravel: the prime tables could not be built (out of memory)\n", stderr);
    return 1;
  }
  ProbePerformanceCounter();
  bool failed, stdoutFailed;
  {
    ProgressLine progress;
    TerminalView view(line, progress);
    RunGenerate(view);
    failed = view.failed();
    stdoutFailed = view.stdoutFailed();
    progress.Stop();
    view.PrintSummary();
  }
  if (stdoutFailed || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("taravel: cannot write to standard output\n", stderr);
    return 1;
  }
  return failed ? 1 : 0;
}

// Help or version: exit status 0 when written, 1 when standard output
// takes it not (closed, a full disk).
int ShowHelpOrVersion(CommandLine::Action action) {
  if (action == CommandLine::Action::Help) {
    std::fputs(UsageText, stdout);
  } else {
    std::puts("taravel " TARAVEL_VERSION);
    std::printf("Veltrum kernel: %s\n", veltrum::KernelInUse());
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("taravel: cannot write to standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace taravel

int main(int argc, char** argv) {
  taravel::OccupyClosedStandardStreams();
  taravel::Utf8Arguments arguments(argc, argv);
  argc = arguments.count();
  argv = arguments.values();
  using taravel::CommandLine;
  const CommandLine::Action asked = taravel::HelpOrVersionAsked(argc, argv);
  if (asked != CommandLine::Action::Error) return taravel::ShowHelpOrVersion(asked);
  if (taravel::IsLargeNumberCommandLine(argc, argv)) {
    const taravel::LargeNumberCommandLine large = taravel::ParseLargeNumberCommandLine(argc, argv);
    if (!large.error.empty()) {
      std::fprintf(stderr, "taravel: %s (try 'taravel --help')\n", large.error.c_str());
      return 2;
    }
    return taravel::RunLargeNumberCommandLine(large);
  }
  const CommandLine line = taravel::ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
      return taravel::ShowHelpOrVersion(line.action);
    case CommandLine::Action::Error:
      std::fprintf(stderr, "taravel: %s (try 'taravel --help')\n", line.error.c_str());
      return 2;
    case CommandLine::Action::Generate:
      break;
  }
  if (line.tuplets != 0) return taravel::RunTupletsCommandLine(line);
  return taravel::RunGenerateCommandLine(line);
}
