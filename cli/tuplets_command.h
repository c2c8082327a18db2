// The prime k-tuplets on the command line:
//
//   taravel MIN MAX --tuplets K [--print] [--file] [--threads T]
//
// counts the prime K-tuplets (engine/prime_tuplets.h) that lie wholly in
// [MIN, MAX] and reports the range, the count and the time. --print writes
// them to standard output one per line, "(5, 7, 11)" with LF, as primesieve
// MIN MAX -pK does; --file writes the same lines with CR LF to
// T<K>[MIN,MAX].txt through the listing file's safe writing (ListingFile:
// a new file that takes the name only when complete). Either failure leaves
// the other going, and makes the exit status 1.
//
// A count runs on T threads (default: one per processor), each with its
// own packed sieve over whole pieces of the range taken in turn; a listing
// runs on one thread, in order, rendered in blocks of about 1 MiB. Reads
// only the engine's constant tables, never QueryState or the Generate
// command's sieve.
#pragma once
#include <cstdint>

#include "cli/command_line_arguments.h"

namespace taravel {

// The number of K-tuplets of [min, max] counted on `threads` threads.
uint64_t CountTupletsOnThreads(uint32_t k, uint32_t min, uint32_t max, unsigned threads);

// Runs the command line (line.tuplets != 0) and returns the exit status.
int RunTupletsCommandLine(const CommandLine& line);

}  // namespace taravel
