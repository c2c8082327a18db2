// The command line of the Generate command, MIN MAX [--file] [--print],
// parsed; arguments shown safely in error messages (see
// command_line_arguments.h).
#include "cli/command_line_arguments.h"

#include <cstdio>
#include <cstring>

namespace taravel {

namespace {

// Bytes of the well-formed UTF-8 character that starts text (1 to 4), or 0
// when none starts there: a stray continuation byte, a cut or overlong
// sequence, a surrogate, a code point above U+10FFFF.
size_t Utf8Length(const unsigned char* text, size_t available) {
  const unsigned char c = text[0];
  size_t n;
  uint32_t point;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    point = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    point = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    point = c & 0x07;
  } else {
    return 0;
  }
  if (n > available) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    point = point << 6 | (text[i] & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[n] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return n;
}

// Whether the character of n bytes at text is a control: C0, DEL, and the C1
// controls U+0080 to U+009F.
bool IsControl(const unsigned char* text, size_t n) {
  if (n == 1) return text[0] < 0x20 || text[0] == 0x7F;
  return n == 2 && text[0] == 0xC2 && text[1] <= 0x9F;
}

}  // namespace

std::string ShownArgument(const char* text) {
  constexpr size_t MaxShown = 40;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const size_t length = std::strlen(text);
  std::string shown;
  size_t i = 0;
  while (i < length) {
    const size_t n = Utf8Length(bytes + i, length - i);
    const size_t taken = n == 0 ? 1 : n;
    if (i + taken > MaxShown) break;  // never half a character
    if (n == 0 || IsControl(bytes + i, n)) {
      for (size_t k = 0; k < taken; ++k) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", bytes[i + k]);
        shown += escape;
      }
    } else {
      shown.append(text + i, n);
    }
    i += taken;
  }
  if (i < length) shown += "...";
  return shown;
}

bool ParseUnsigned32(const char* text, const char* what, uint32_t* value, std::string* error) {
  const std::string name = what;
  if (*text == '\0') {
    *error = name + " is empty";
    return false;
  }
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

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  const char* numbers[2];
  int count = 0;
  bool options = true;  // until "--", which ends them
  bool threadsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!options || (arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9'))) {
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
      const bool tuplets = arg[3] == 'u';
      if (i + 1 >= argc) {
        line.error = std::string(arg) + (tuplets ? " needs a value (K)" : " needs a value (T)");
        return line;
      }
      if (!ParseTupletOption(tuplets, argv[++i], &line)) return line;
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
  if (!ParseUnsigned32(numbers[0], "MIN", &line.min, &line.error) ||
      !ParseUnsigned32(numbers[1], "MAX", &line.max, &line.error))
    return line;
  if (line.min > line.max) {
    line.error = "MIN (" + std::to_string(line.min) + ") is greater than MAX (" +
                 std::to_string(line.max) + ")";
    return line;
  }
  if (threadsGiven && line.tuplets == 0) {
    line.error = "--threads needs --tuplets (or a large-number command)";
    return line;
  }
  line.action = CommandLine::Action::Generate;
  return line;
}

}  // namespace taravel
