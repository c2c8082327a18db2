// The Generate command's view on the terminal (see terminal_view.h).
#include "cli/terminal_view.h"

#include <cstdio>
#include <cstring>

#include "generate/generate_command.h"
#include "generate/system_error_text.h"
#include "res/resource.h"

namespace taravel {

TerminalView::TerminalView(const CommandLine& line, ProgressLine& progress)
    : toFile_(line.file), toStdout_(line.print), progress_(progress) {
  m_nMin = line.min;
  m_nMax = line.max;
  // A listing for the terminal is rendered as for a file, with line breaks.
  m_bTextFile = toFile_ || toStdout_;
  // A factorization reaches the view as the window's text.
  m_bLeftWindow = m_nMin == m_nMax && m_nMax >= 2;
}

void TerminalView::PrintSummary() const {
  std::FILE* out = toStdout_ ? stderr : stdout;
  if (m_nMin == m_nMax)
    std::fprintf(out, "number: %u\n", m_nMax);
  else
    std::fprintf(out, "range: [%u,%u]\n", m_nMin, m_nMax);
  std::fprintf(out, "count: %s\ntime: %s\n", count_.c_str(), time_.c_str());
  std::fprintf(out, "size: %s; %s\n", characters_.c_str(), linesAndBytes_.c_str());
  if (!sentence_.empty() && !toStdout_) std::fprintf(out, "%s\n", sentence_.c_str());
  // The times of collecting and rendering, once the output was produced.
  if (!collectTime_.empty())
    std::fprintf(out, "%s\n%s\n", collectTime_.c_str(), renderTime_.c_str());
  if (!outcome_.fileName.empty()) std::fprintf(out, "file: %s\n", outcome_.fileName.c_str());
}

void TerminalView::SetItemText(int id, const char* text) {
  if (id == IDC_TIMER) time_ = text;
  if (id == IDC_COUNT) count_ = text;
  if (id == IDC_OUTPUT_GROUP) renderTime_ = text;  // last: the rendering's time
}

void TerminalView::UpdateTipText(int id, const char* text) {
  if (id == IDC_LEFT_WINDOW) characters_ = text;
  if (id == IDC_TEXT_FILE) linesAndBytes_ = text;
  if (id == IDC_OUTPUT) collectTime_ = text;  // empty until the primes are collected
}

void TerminalView::SetOutputText(const char* text) {
  if (text == WelcomeText) return;
  sentence_ = text + std::strspn(text, "\r\n\t");
}

// One line on standard error; a file's failure also names its reason.
void TerminalView::ShowError(const char* text, const char*) {
  std::string line = text;
  for (char& c : line)
    if (c == '\n') c = ' ';
  if (outcome_.fileError != 0) {
    line += std::string(" (") + SystemErrorText(outcome_.fileError) + ")";
    outcome_.fileError = 0;
  }
  std::fprintf(stderr, "taravel: %s\n", line.c_str());
  failed_ = true;
}

// The progress line names the step; a write that has advanced shows its
// share of the listing. The terminal's "window" is the summary, which the
// sentence of a factorization goes to.
void TerminalView::OnRequestStep(const RequestStep& step) {
  switch (step.stage) {
    case RequestStage::Counting:
      progress_.SetPhase("counting");
      break;
    case RequestStage::Collecting:
      progress_.SetPhase("collecting primes");
      break;
    case RequestStage::Rendering:
      progress_.SetPhase("rendering the listing");
      break;
    case RequestStage::Writing:
      progress_.SetPhase("writing the listing");
      if (step.done != 0) progress_.SetShare(step.done, step.total);
      break;
    case RequestStage::FillingWindow:
      progress_.SetPhase("writing");
      break;
  }
}

std::unique_ptr<ListingSink> TerminalView::OpenListing(const char* name, uint32_t) {
  return std::make_unique<TerminalSink>(name, toFile_, toStdout_, outcome_);
}

}  // namespace taravel
