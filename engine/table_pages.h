// The pages of the process-wide tables, made ready at start-up.
//
// Every table is written in full as soon as the program starts (about 3.2 MB
// with the sieves' working arrays), so all of their pages are needed at once.
// Taken one fault at a time (some 800 faults of 4 KiB, each charged to the
// memory group) they cost about as much as building the tables. On Linux:
//   AdviseHugePage  PhiTable, the largest table (1.95 MiB), starts on a
//                   boundary of HugePageBytes and is asked for as one huge
//                   page: one fault instead of 499;
//   PrefaultPages   makes the pages of an array present and writable in one
//                   system call (MADV_POPULATE_WRITE, Linux 5.14 on), before
//                   the build writes them.
// Both are hints. Where the system refuses them (older kernels, transparent
// huge pages switched off) or is not Linux, the pages come by fault as before
// and nothing else changes.
#pragma once
#include <cstddef>

namespace taravel {

inline constexpr size_t HugePageBytes = size_t{1} << 21;

// Asks for the huge page [begin, begin + HugePageBytes); false when begin is
// not on a boundary or the system refuses. The page must lie inside one
// mapping: a table at begin with further static arrays after it.
bool AdviseHugePage(void* begin);

// Makes the pages of [begin, begin + bytes) present and writable.
void PrefaultPages(void* begin, size_t bytes);

}  // namespace taravel
