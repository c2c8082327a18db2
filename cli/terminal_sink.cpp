// The listing of the command line into its file and onto standard output
// (see terminal_sink.h).
#include "cli/terminal_sink.h"

#include <algorithm>

#include "cli/standard_streams.h"

namespace taravel {

TerminalSink::TerminalSink(const char* name, bool toFile, bool toStdout, ListingOutcome& outcome,
                           bool endLine)
    : outcome_(outcome), name_(name), endLine_(endLine) {
  if (toFile) {
    file_ = std::make_unique<ListingFile>(name);
    if (!file_->created()) {
      outcome_.fileError = file_->error();
      fileResult_ = file_->openResult();
      file_.reset();
    }
  }
  printing_ = toStdout;
  if (printing_) printStart_ = MarkStandardOutput();
}

// Writes to standard output, keeping count of the bytes up to the last line
// feed written; on failure cuts the output back to there.
bool TerminalSink::Print(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = WriteSome(1, text, length);
    if (n < 0) {
      CutBackStandardOutput(printStart_, wholeBytes_, wholeLines_);
      return false;
    }
    const size_t whole = WholeLinesEnd(text, static_cast<size_t>(n));
    if (whole > 0) wholeBytes_ = printedBytes_ + whole;
    if (kLineFeedsWiden) wholeLines_ += static_cast<uint64_t>(std::count(text, text + whole, '\n'));
    printedBytes_ += static_cast<uint64_t>(n);
    text += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool TerminalSink::Write(const char* text, size_t length) {
  if (file_ && !file_->Write(text, length)) DropFile();
  if (printing_) {
    printed_ = true;
    if (!Print(text, length)) StopPrinting();
  }
  return live();
}

OutputFileResult TerminalSink::Finish() {
  if (endLine_ && printing_ && printed_ && !Print("\n", 1)) StopPrinting();
  if (file_) {
    fileResult_ = file_->Finish();
    if (fileResult_ == OutputFileResult::Written)
      outcome_.fileName = name_;
    else
      outcome_.fileError = file_->error();
    file_.reset();
  }
  return fileResult_;
}

void TerminalSink::DropFile() {
  outcome_.fileError = file_->error();
  fileResult_ = file_->Finish();  // removes what was written
  if (fileResult_ == OutputFileResult::Written) fileResult_ = OutputFileResult::NotWritten;
  file_.reset();
}

// A closed or failed standard output ends the printing (exit status 1).
void TerminalSink::StopPrinting() {
  printing_ = false;
  outcome_.stdoutFailed = true;
}

}  // namespace taravel
