// The Generate command's view on the terminal: it keeps the texts the
// window would show and prints them as a summary when the request is done
// ("range: [1,100]", "count: 25", ...); the listing goes to a TerminalSink;
// the steps of the request go to the progress line; errors go to standard
// error, one line each.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "cli/command_line_arguments.h"
#include "cli/progress_line.h"
#include "cli/terminal_sink.h"
#include "generate/generate_view.h"

namespace taravel {

class TerminalView final : public GenerateView {
 public:
  TerminalView(const CommandLine& line, ProgressLine& progress);

  // Whether an error was reported, and whether standard output failed.
  bool failed() const { return failed_; }
  bool stdoutFailed() const { return outcome_.stdoutFailed; }

  // The summary: on standard output, or on standard error with --print.
  void PrintSummary() const;

  bool UpdateData(bool) override { return true; }  // the values come from the command line
  void SetItemText(int id, const char* text) override;
  void UpdateTipText(int id, const char* text) override;
  void SetOutputText(const char* text) override;
  void EnableGenerate(bool) override {}
  void FocusGenerate() override {}
  void EnableClose(bool) override {}
  void ShowError(const char* text, const char* caption) override;
  void Beep() override {}
  void BringToFront() override {}
  void ShowNormal() override {}
  void OnRequestStep(const RequestStep& step) override;
  std::unique_ptr<ListingSink> OpenListing(const char* name, uint32_t length) override;

 private:
  const bool toFile_, toStdout_;
  ProgressLine& progress_;
  bool failed_ = false;
  ListingOutcome outcome_;
  std::string time_, count_, characters_, linesAndBytes_, collectTime_, renderTime_;
  std::string sentence_;
};

}  // namespace taravel
