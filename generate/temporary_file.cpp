// The portable part of TemporaryFile (see temporary_file.h): the hidden name
// beside the target, and the test seam's step hook.
#include <cstdio>
#include <cstring>

#include "generate/temporary_file.h"

namespace taravel {

namespace {
FileStepHook s_fileStepHook = nullptr;
}  // namespace

void SetFileStepHook(FileStepHook hook) {
  s_fileStepHook = hook;
}

int PlantedFileError(FileStep step) {
  return s_fileStepHook ? s_fileStepHook(step) : 0;
}

bool TemporaryFileName(const char* target, const char* prefix, bool backslashSeparates,
                       uint64_t seed, char* path, size_t size) {
  const char* slash = std::strrchr(target, '/');
  if (backslashSeparates) {
    const char* backslash = std::strrchr(target, '\\');
    if (backslash > slash) slash = backslash;
  }
  const int dirLength = slash ? static_cast<int>(slash + 1 - target) : 0;
  uint64_t x = seed;
  char tag[7];
  for (char& c : tag) {  // a few rounds of a 64-bit mixer
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    c = "abcdefghijklmnopqrstuvwxyz0123456789"[(x >> 32) % 36];
  }
  tag[6] = '\0';
  const int n = std::snprintf(path, size, "%.*s%s%s.%s.part", dirLength, target, prefix,
                              target + dirLength, tag);
  return n > 0 && static_cast<size_t>(n) < size;
}

}  // namespace taravel
