// The command line of the Generate command, MIN MAX [--file] [--print],
// parsed; arguments shown safely in error messages (see
// command_line_arguments.h).
#include "cli/command_line_arguments.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "veltrum/shown_text.hpp"

namespace taravel {

std::string ShownArgument(std::string_view text) {
  return veltrum::ShownText(text, 40);
}

// Leading zeros pass ("007" gives 7). The number builds in 64 bits and is checked after every
// digit, so it never wraps: it is at most 4294967295 before each step, and times 10 plus 9 still
// fits. "4294967296" fails on its last digit.
bool ParseUnsigned32(const char* text, const char* what, uint32_t* value, std::string* error) {
  const std::string name = what;
  // Without this check the digit loop would accept the empty string as 0.
  if (*text == '\0') {
    *error = name + " is empty";
    return false;
  }
  // A sign gets its own message here; otherwise the loop would call "-5" not a decimal number.
  if (*text == '-' || *text == '+') {
    *error = name + " must be a number without a sign: '" + ShownArgument(text) + "'";
    return false;
  }
  uint64_t number = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') {
      *error = name + " is not a decimal number: '" + ShownArgument(text) + "'";
      return false;
    }
    number = number * 10 + static_cast<uint64_t>(*c - '0');
    if (number > 4294967295u) {
      *error = name + " is above 4294967295: '" + ShownArgument(text) + "'";
      return false;
    }
  }
  *value = static_cast<uint32_t>(number);
  return true;
}

namespace {

// The value of --tuplets (K, 2 to 6) or --threads (T, at least 1).
bool ParseTupletOption(bool tuplets, const char* text, CommandLine* line) {
  uint32_t value;
  // ParseUnsigned32 writes its refusal straight into line->error, naming the value K or T.
  if (!ParseUnsigned32(text, tuplets ? "K" : "T", &value, &line->error)) return false;
  if (tuplets && (value < 2 || value > 6)) {
    line->error = "K must be 2 to 6: '" + ShownArgument(text) + "'";
    return false;
  }
  if (!tuplets && (value == 0 || value > 1024)) {
    line->error = "T must be 1 to 1024: '" + ShownArgument(text) + "'";
    return false;
  }
  (tuplets ? line->tuplets : line->threads) = value;
  return true;
}

}  // namespace

CommandLine::Action HelpOrVersionAsked(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) break;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
      return CommandLine::Action::Help;
    if (std::strcmp(arg, "--version") == 0) return CommandLine::Action::Version;
    // An option that takes a value skips the next argument, so in "--count --help" the --help is
    // the count's bad value, not a request for help.
    for (const char* takesValue : {"--random", "--count", "--threads", "--tuplets", "--timeout"})
      if (std::strcmp(arg, takesValue) == 0) ++i;  // its value is no option
  }
  return CommandLine::Action::Error;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  const char* numbers[2];
  int count = 0;
  bool options = true;  // until "--", which ends them
  bool threadsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // The argument is positional after "--", when it does not begin with '-', or when a digit
    // follows the dash. "-5" therefore reaches ParseUnsigned32 and is refused for its sign. A lone
    // "-" is taken as an option and refused as unknown.
    if (!options || (arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9'))) {
      // A third positional is refused at once, before any later option is looked at.
      if (count == 2) {
        line.error = "unexpected argument '" + ShownArgument(arg) + "': give only MIN and MAX";
        return line;
      }
      numbers[count++] = arg;
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      options = false;
      continue;
    }
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (std::strcmp(arg, "--version") == 0) {
      line.action = CommandLine::Action::Version;
      return line;
    }
    if (std::strcmp(arg, "--file") == 0) {
      line.file = true;
    } else if (std::strcmp(arg, "--print") == 0) {
      line.print = true;
    } else if (std::strcmp(arg, "--tuplets") == 0 || std::strcmp(arg, "--threads") == 0) {
      // Only the fourth character tells the two apart: 'u' in "--tuplets", 'h' in "--threads".
      const bool tuplets = arg[3] == 'u';
      if (i + 1 >= argc) {
        line.error = std::string(arg) + (tuplets ? " needs a value (K)" : " needs a value (T)");
        return line;
      }
      if (!ParseTupletOption(tuplets, argv[++i], &line)) return line;
      // This records that --threads was seen at least once.
      threadsGiven = threadsGiven || !tuplets;
    } else {
      line.error = "unknown option '" + ShownArgument(arg) + "'";
      return line;
    }
  }
  if (count < 2) {
    line.error = count == 0 ? "MIN and MAX are missing" : "MAX is missing";
    return line;
  }
  // The || stops at MIN's refusal, so MAX is read only when MIN is good.
  if (!ParseUnsigned32(numbers[0], "MIN", &line.min, &line.error) ||
      !ParseUnsigned32(numbers[1], "MAX", &line.max, &line.error))
    return line;
  if (line.min > line.max) {
    line.error = "MIN (" + std::to_string(line.min) + ") is greater than MAX (" +
                 std::to_string(line.max) + ")";
    return line;
  }
  // tuplets stays 0 only when --tuplets is absent, because every accepted K is 2 to 6.
  if (threadsGiven && line.tuplets == 0) {
    line.error = "--threads needs --tuplets (or a large-number command)";
    return line;
  }
  // Every earlier return leaves action at its default of Error, except the returns for Help and
  // Version.
  line.action = CommandLine::Action::Generate;
  return line;
}

}  // namespace taravel
