// Page hints for the process-wide tables: madvise with MADV_HUGEPAGE and
// MADV_POPULATE_WRITE on Linux; nothing elsewhere.
#include "engine/table_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace taravel {

#if defined(__linux__)

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older headers lack it
#endif

bool AdviseHugePage(void* begin) {
  return reinterpret_cast<uintptr_t>(begin) % HugePageBytes == 0 &&
         madvise(begin, HugePageBytes, MADV_HUGEPAGE) == 0;
}

// The call needs a page boundary: it starts at the page that holds begin
// (making a neighbour's page present too is harmless).
void PrefaultPages(void* begin, size_t bytes) {
  static const uintptr_t pageBytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t first = from & ~(pageBytes - 1);
  madvise(reinterpret_cast<void*>(first), from + bytes - first, MADV_POPULATE_WRITE);
}

#else

bool AdviseHugePage(void*) {
  return false;
}
void PrefaultPages(void*, size_t) {}

#endif

}  // namespace taravel
