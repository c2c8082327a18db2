// Where the command-line program puts a listing: into the file (--file) and
// onto standard output (--print), each on its own, so that the failure of
// one never stops the other. Standard output gets the listing with bare line
// feeds and a line feed after it; the file gets it as the window program
// writes it (ListingFile). When standard output fails and is a file of its
// own, it is cut back to the end of the last whole line (standard_streams.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cli/standard_streams.h"
#include "generate/output_file.h"

namespace taravel {

// What the targets of a listing leave for the summary and the messages.
struct ListingOutcome {
  int fileError = 0;          // why the file failed, for the message; taken by it
  std::string fileName;       // the file's name, once it is complete
  bool stdoutFailed = false;  // standard output failed, and the printing stopped
};

class TerminalSink final : public ListingSink {
 public:
  // The targets of the listing named name: the file when toFile, standard
  // output when toStdout. outcome must outlive the sink. endLine: standard
  // output gets a line feed after the listing (which has none of its own).
  TerminalSink(const char* name, bool toFile, bool toStdout, ListingOutcome& outcome,
               bool endLine = true);

  OutputFileResult openResult() const override {
    return live() ? OutputFileResult::Written : fileResult_;
  }
  bool Write(const char* text, size_t length) override;
  OutputFileResult Finish() override;

 private:
  bool live() const { return file_ != nullptr || printing_; }
  bool Print(const char* text, size_t length);
  void DropFile();
  void StopPrinting();

  ListingOutcome& outcome_;
  std::string name_;
  std::unique_ptr<ListingFile> file_;
  OutputFileResult fileResult_ = OutputFileResult::Written;
  bool printing_ = false, printed_ = false;
  OutputStart printStart_;
  uint64_t printedBytes_ = 0, wholeBytes_ = 0;  // written, and up to the last line feed
  uint64_t wholeLines_ = 0;  // line feeds up to there, where each takes two bytes
  bool endLine_;
};

}  // namespace taravel
