// Parsing the command line of the taravel program: MIN MAX [--file] [--print]
// [--tuplets K [--threads T]]; "--" ends the options.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace taravel {

struct CommandLine {
  enum class Action { Generate, Help, Version, Error };
  Action action = Action::Error;
  uint32_t min = 0, max = 0;
  bool file = false;     // write P[MIN,MAX].txt (or P_N.txt) in the current directory
  bool print = false;    // write the listing or the sentence to standard output
  uint32_t tuplets = 0;  // --tuplets K: the prime K-tuplets of [MIN, MAX]; 0 without
  uint32_t threads = 0;  // --threads T with --tuplets; 0: one per processor
  std::string error;     // one line naming the problem, for Action::Error
};

// An argument as an error message shows it: at most its first 40 bytes, cut
// between characters, then "..." when it is longer; every control (bytes
// below 0x20 and 0x7F, the C1 controls U+0080 to U+009F) and every byte that
// is not part of a well-formed UTF-8 character (a raw 0x80 to 0xFF among
// them, and a NUL inside a line of standard input) written as \xNN, so that
// nothing typed can reach the terminal as a control.
std::string ShownArgument(std::string_view text);

// A plain unsigned decimal number up to 4294967295: digits only, no sign, no
// spaces, never wrapped. On failure, why, naming the argument as `what`.
bool ParseUnsigned32(const char* text, const char* what, uint32_t* value, std::string* error);

CommandLine ParseCommandLine(int argc, const char* const* argv);

// Help or Version when --help (-h) or --version stands as an option anywhere
// on the line: before "--", and not as the value of --random, --count,
// --threads or --tuplets (where it is a bad value). The first one counts. Error (none)
// otherwise.
CommandLine::Action HelpOrVersionAsked(int argc, const char* const* argv);

}  // namespace taravel
