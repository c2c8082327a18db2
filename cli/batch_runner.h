// A batch of independent items on several threads, with the results in
// input order.
//
// One reader thread takes the inputs from the source; `threads` workers
// compute them; the calling thread writes each result as soon as all
// before it are written: its line to standard output (through LineOutput,
// whole lines only), its note (the --verbose details or an error) to
// standard error. At most kWindowPerThread items per worker are read ahead
// of the writer, so a million lines from standard input take the memory
// of a few hundred.
//
// When the output fails (standard output closed), an item ends the run
// (memory is short), or a stop signal comes, the writer ends after a whole
// line and RunBatch returns at once, with the
// reader and the workers possibly still busy: the caller then ends the
// process without returning from main.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "cli/line_output.h"

namespace taravel {

struct BatchInput {
  std::string text;
  std::string error;   // set by the source for an input it could not read
  bool fatal = false;  // the error ends the run (memory is short)
};

struct BatchOutcome {
  bool hasLine = false;  // a result line for standard output
  std::string line;
  std::string note;    // whole lines for standard error, or empty
  int status = 0;      // 0 good, 1 a bad input or failed item, 2 a refused argument
  bool fatal = false;  // the note ends the run, with exit status 1 (memory is short)
};

// Called on the reader thread only; false when there is no further input.
using BatchSource = std::function<bool(BatchInput* input)>;
// Called on the workers, concurrently; `index` counts the inputs from 0.
using BatchWork = std::function<BatchOutcome(uint64_t index, const BatchInput& input)>;

enum class BatchEnd { Done, OutputFailed, Stopped, Failed };

struct BatchResult {
  BatchEnd end = BatchEnd::Done;
  int status = 0;  // the largest status of the items written
};

constexpr unsigned kWindowPerThread = 16;

BatchResult RunBatch(BatchSource source, BatchWork work, unsigned threads, LineOutput& out);

}  // namespace taravel
