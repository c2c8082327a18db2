// The listing of the command line into its file and onto standard output
// (see terminal_sink.h).
#include "cli/terminal_sink.h"

#include "cli/standard_streams.h"

namespace taravel {
namespace {

bool WriteToStandardOutput(const char* text, size_t length) {
  return WriteAllText(StandardStream::Output, text, length);
}

}  // namespace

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
}

bool TerminalSink::Write(const char* text, size_t length) {
  if (file_ && !file_->Write(text, length)) DropFile();
  if (printing_) {
    printed_ = true;
    if (!WriteToStandardOutput(text, length)) StopPrinting();
  }
  return live();
}

OutputFileResult TerminalSink::Finish() {
  if (endLine_ && printing_ && printed_ && !WriteToStandardOutput("\n", 1)) StopPrinting();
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
