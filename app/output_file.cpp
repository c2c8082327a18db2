#include "app/output_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace taravel {

namespace {

// Writes text with each "\n" as "\r\n", through a staging buffer.
bool WriteWithCrLf(std::FILE* file, const char* text, uint32_t length) {
  char staging[1 << 16];
  size_t used = 0;
  const char* const end = text + length;
  while (text != end) {
    const char* lineFeed = static_cast<const char*>(std::memchr(text, '\n', end - text));
    const char* stop = lineFeed ? lineFeed : end;
    while (text != stop) {  // copy up to the line feed, flushing when full
      const size_t n = std::min<size_t>(stop - text, sizeof staging - used);
      std::memcpy(staging + used, text, n);
      used += n;
      text += n;
      if (used == sizeof staging) {
        if (std::fwrite(staging, 1, used, file) != used) return false;
        used = 0;
      }
    }
    if (lineFeed) {
      if (used + 2 > sizeof staging) {
        if (std::fwrite(staging, 1, used, file) != used) return false;
        used = 0;
      }
      staging[used++] = '\r';
      staging[used++] = '\n';
      ++text;
    }
  }
  return std::fwrite(staging, 1, used, file) == used;
}

}  // namespace

OutputFileResult WriteListingFile(const char* fileName, const char* text, uint32_t length) {
  std::FILE* file = std::fopen(fileName, "wb");
  if (file == nullptr) return OutputFileResult::NotCreated;
  const bool written = text == nullptr || WriteWithCrLf(file, text, length);
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return OutputFileResult::Written;
  std::remove(fileName);  // a truncated listing must not pass for a whole one
  return OutputFileResult::NotWritten;
}

}  // namespace taravel
