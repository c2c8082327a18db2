// The command line of the large-number commands, parsed (see
// large_number_arguments.h).
#include "cli/large_number_arguments.h"

#include <cstring>
#include <initializer_list>

#include "cli/command_line_arguments.h"
#include "veltrum/random_prime.hpp"
#include "veltrum/random_safe_prime.hpp"

namespace taravel {

namespace {

bool Is(const char* arg, const char* option) {
  return std::strcmp(arg, option) == 0;
}

// --timeout's value: seconds, decimals allowed, above 0 (at most a year).
bool ParseSeconds(const char* text, double* seconds, std::string* error) {
  // The caller passes nullptr when --timeout is the last argument.
  if (text == nullptr) {
    *error = "--timeout needs a value (S, seconds)";
    return false;
  }
  const char* p = text;
  double value = 0, scale = 1;
  bool digits = false, point = false;
  // Before the point each digit gives value*10+d; after it, each digit is added at a scale ten
  // times smaller. "1.25" goes 1, 1.2, 1.25. A second '.' or any other character stops the loop.
  for (; *p != '\0'; ++p) {
    if (*p == '.' && !point) {
      point = true;
    } else if (*p >= '0' && *p <= '9') {
      digits = true;
      if (point) scale /= 10;
      value = point ? value + (*p - '0') * scale : value * 10 + (*p - '0');
      // Breaking out once the value passes the limit keeps a very long string from being read to
      // its end. It is still refused below.
      if (value > kMaxTimeoutSeconds) break;
    } else {
      break;
    }
  }
  // *p != '\0' catches any stray character that stopped the loop. "." alone has no digits, and "0"
  // or "0.000" fail the test for a value above 0.
  if (!digits || *p != '\0' || value <= 0 || value > kMaxTimeoutSeconds) {
    *error = "--timeout S must be a number of seconds above 0 and at most " +
             std::to_string(static_cast<long>(kMaxTimeoutSeconds)) + ": '" + ShownArgument(text) +
             "'";
    return false;
  }
  *seconds = value;
  return true;
}

// Only Random and None fall to the default.
const char* CommandName(LargeNumberCommand command) {
  switch (command) {
    case LargeNumberCommand::Next:
      return "--next";
    case LargeNumberCommand::Previous:
      return "--previous";
    case LargeNumberCommand::IsPrime:
      return "--is-prime";
    case LargeNumberCommand::Factor:
      return "--factor";
    case LargeNumberCommand::NthPrime:
      return "--nth-prime";
    default:
      return "--random";
  }
}

}  // namespace

bool IsLargeNumberCommandLine(int argc, const char* const* argv) {
  // --threads goes with --tuplets too: alone it asks for a large-number
  // command only without --tuplets.
  bool large = false, threads = false, tuplets = false;
  // All arguments up to "--" are scanned, and option values are not skipped.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (Is(arg, "--")) break;
    for (const char* option : {"--next", "--previous", "--is-prime", "--nth-prime", "--factor",
                               "--random", "--count", "--safe", "--verbose", "--timeout"})
      if (Is(arg, option)) large = true;
    threads = threads || Is(arg, "--threads");
    tuplets = tuplets || Is(arg, "--tuplets");
  }
  // Alone, --threads makes this a large-number line. With --tuplets it belongs to the MIN MAX
  // command instead.
  return large || (threads && !tuplets);
}

LargeNumberCommandLine ParseLargeNumberCommandLine(int argc, const char* const* argv) {
  LargeNumberCommandLine line;
  bool countGiven = false, threadsGiven = false, timeoutGiven = false, optionsEnded = false;
  std::vector<const char*> positional;
  // The first positional seen while no command has been given is kept, so the refusal can name it.
  const char* beforeCommand = nullptr;  // a number before the command: MIN MAX
  auto setCommand = [&line](LargeNumberCommand command, const char* arg) {
    // Only one command is allowed per line.
    if (line.command != LargeNumberCommand::None) {
      line.error = std::string("two commands: '") + arg + "' after another";
      return false;
    }
    line.command = command;
    return true;
  };
  // The value of an option that takes one, as a plain decimal number.
  auto value = [&](int& i, const char* what, uint32_t* out) {
    // i moves past the value, and a missing value is refused here.
    if (i + 1 >= argc) {
      line.error = std::string(argv[i]) + " needs a value (" + what + ")";
      return false;
    }
    return ParseUnsigned32(argv[++i], what, out, &line.error);
  };
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    bool ok = true;
    // After "--" every argument is positional, even "--next". A lone "-" is always positional,
    // since it stands for standard input.
    if (optionsEnded || (arg[0] == '-' && arg[1] == '\0')) {
      positional.push_back(arg);
      if (line.command == LargeNumberCommand::None && !beforeCommand) beforeCommand = arg;
    } else if (Is(arg, "--")) {
      optionsEnded = true;
    } else if (Is(arg, "--next")) {
      ok = setCommand(LargeNumberCommand::Next, arg);
    } else if (Is(arg, "--previous")) {
      ok = setCommand(LargeNumberCommand::Previous, arg);
    } else if (Is(arg, "--is-prime")) {
      ok = setCommand(LargeNumberCommand::IsPrime, arg);
    } else if (Is(arg, "--factor")) {
      ok = setCommand(LargeNumberCommand::Factor, arg);
    } else if (Is(arg, "--timeout")) {
      ok = ParseSeconds(i + 1 < argc ? argv[++i] : nullptr, &line.timeout, &line.error);
      timeoutGiven = true;
    } else if (Is(arg, "--nth-prime")) {
      ok = setCommand(LargeNumberCommand::NthPrime, arg);
    } else if (Is(arg, "--random")) {
      // The && reads BITS only when the command was accepted. bitsText keeps BITS as typed for the
      // memory message.
      ok = setCommand(LargeNumberCommand::Random, arg) && value(i, "BITS", &line.bits);
      if (ok) line.bitsText = argv[i];
    } else if (Is(arg, "--count")) {
      ok = value(i, "K", &line.count);
      countGiven = true;
    } else if (Is(arg, "--safe")) {
      line.safe = true;
    } else if (Is(arg, "--threads")) {
      ok = value(i, "T", &line.threads);
      threadsGiven = true;
    } else if (Is(arg, "--verbose")) {
      line.verbose = true;
    } else if (Is(arg, "--file") || Is(arg, "--print") || Is(arg, "--tuplets")) {
      line.error = std::string(arg) + " belongs to MIN MAX, not to the large-number commands";
    } else if (arg[0] == '-' && arg[1] == '-') {
      line.error = "unknown option '" + ShownArgument(arg) + "'";
    } else {
      positional.push_back(arg);
      if (line.command == LargeNumberCommand::None && !beforeCommand) beforeCommand = arg;
    }
    // The generic message covers a failed step that left no error text.
    if (!ok && line.error.empty()) line.error = "bad arguments";
    // The first refusal ends the parse, so later arguments are never checked.
    if (!line.error.empty()) return line;
  }

  if (line.command == LargeNumberCommand::None) {
    // With no command, the message names the first of --count, --safe, --threads and --timeout
    // that was given, or else --verbose.
    line.error = countGiven     ? "--count needs --random"
                 : line.safe    ? "--safe needs --random"
                 : threadsGiven ? "--threads needs a command (--next, --previous, --is-prime, "
                                  "--nth-prime, --factor, --random)"
                 : timeoutGiven ? "--timeout needs --factor"
                                : "--verbose needs a command (--next, --previous, --is-prime, "
                                  "--nth-prime, --factor, --random)";
  } else if (timeoutGiven && line.command != LargeNumberCommand::Factor) {
    line.error = "--timeout needs --factor";
  } else if (threadsGiven && line.threads == 0) {
    line.error = "--threads must be at least 1";
  } else if (line.threads > kMaxThreads) {
    line.error = "--threads must be at most " + std::to_string(kMaxThreads) + ": '" +
                 std::to_string(line.threads) + "'";
  } else if (line.command == LargeNumberCommand::Random) {
    // --random takes no N. The tighter safe-prime range is checked before the general range of 2
    // to kMaxPrimeBits.
    if (!positional.empty())
      line.error = "unexpected argument '" + ShownArgument(positional[0]) +
                   "': --random takes BITS and --count K only";
    else if (line.safe &&
             (line.bits < veltrum::kMinSafePrimeBits || line.bits > veltrum::kMaxSafePrimeBits))
      line.error = "BITS must be " + std::to_string(veltrum::kMinSafePrimeBits) + " to " +
                   std::to_string(veltrum::kMaxSafePrimeBits) + " with --safe: '" +
                   std::to_string(line.bits) + "'";
    else if (line.bits < 2 || line.bits > veltrum::kMaxPrimeBits)
      line.error = "BITS must be 2 to " + std::to_string(veltrum::kMaxPrimeBits) + ": '" +
                   std::to_string(line.bits) + "'";
  } else if (beforeCommand) {
    // For example, "taravel 5 --next 7" is refused naming '5'. Random never reaches this branch,
    // because its own branch above comes first.
    line.error = "unexpected argument '" + ShownArgument(beforeCommand) +
                 "': MIN MAX do not go with " + CommandName(line.command) +
                 " (its numbers follow it)";
  } else if (countGiven) {
    line.error = "--count needs --random";
  } else if (line.safe) {
    line.error = "--safe needs --random";
  } else if (positional.empty()) {
    line.error = "N is missing (give numbers, or - to read them from standard input)";
  } else {
    for (const char* n : positional)
      if (Is(n, "-") && positional.size() > 1) {
        line.error = "- (standard input) must be the only N";
        return line;
      }
    line.fromStdin = Is(positional[0], "-");
    // Read from standard input, numbers stays empty.
    if (!line.fromStdin) line.numbers = positional;
  }
  return line;
}

}  // namespace taravel
