// taravel: the Generate command on the command line.
//
//   taravel MIN MAX [--file] [--print]
//
// Counts the primes of [MIN, MAX] (factorizes MIN when MIN = MAX) and prints
// the count, its time and the size of the listing. --file writes the same
// file as the window program; --print writes the listing (or the sentence)
// to standard output, and everything else then goes to standard error.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "app/command_line_arguments.h"
#include "app/generate_command.h"
#include "engine/engine_tables.h"
#include "res/resource.h"

namespace taravel {
namespace {

constexpr char Usage[] =
    "Usage: taravel MIN MAX [--file] [--print]\n"
    "Count the primes p with MIN <= p <= MAX (0 <= MIN <= MAX <= 4294967295) and\n"
    "show the time and the exact size of their listing. When MIN = MAX, factorize it.\n"
    "\n"
    "  --file     write the listing to P[MIN,MAX].txt (P_N.txt when MIN = MAX, with\n"
    "             N in comma groups) in the current directory, lines ending in CR LF\n"
    "  --print    write the listing (or the factorization) to standard output;\n"
    "             all other output then goes to standard error\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 done, 1 the request failed (file, memory), 2 bad arguments.\n";

// Shows, on standard error and only on a terminal, what a request that takes
// longer than a second is doing.
class ProgressLine {
 public:
  ProgressLine() : enabled_(isatty(STDERR_FILENO) == 1) {
    if (enabled_) thread_ = std::thread([this] { Run(); });
  }
  ~ProgressLine() { Stop(); }

  // Ends the display and clears its line.
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
    if (shown_) std::fputs("\r\033[K", stderr);
  }
  void SetPhase(const char* phase) { phase_.store(phase); }

 private:
  void Run() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; })) {
      const auto seconds =
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
              .count();
      if (seconds < 1) continue;
      std::fprintf(stderr, "\r\033[Ktaravel: %s ... %lld s", phase_.load(),
                   static_cast<long long>(seconds));
      shown_ = true;
    }
  }

  const bool enabled_;
  std::atomic<const char*> phase_{"counting"};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool shown_ = false;
  std::thread thread_;
};

// A GenerateView on the terminal: it keeps the texts the window would show
// and prints them when the request is done.
class TerminalView final : public GenerateView {
 public:
  TerminalView(const CommandLine& line, ProgressLine& progress)
      : toFile_(line.file), toStdout_(line.print), progress_(progress) {
    m_nMin = line.min;
    m_nMax = line.max;
    // A listing for the terminal is rendered as for a file, with line breaks.
    m_bTextFile = toFile_ || toStdout_;
    // A factorization reaches the view as the window's text.
    m_bLeftWindow = m_nMin == m_nMax && m_nMax >= 2;
  }

  bool failed() const { return failed_; }

  void PrintSummary() const {
    std::FILE* out = toStdout_ ? stderr : stdout;
    if (m_nMin == m_nMax)
      std::fprintf(out, "number: %u\n", m_nMax);
    else
      std::fprintf(out, "range: [%u,%u]\n", m_nMin, m_nMax);
    std::fprintf(out, "count: %s\ntime: %s\n", count_.c_str(), time_.c_str());
    std::fprintf(out, "size: %s; %s\n", characters_.c_str(), linesAndBytes_.c_str());
    if (!sentence_.empty() && !toStdout_) std::fprintf(out, "%s\n", sentence_.c_str());
    if (!collectTime_.empty())
      std::fprintf(out, "%s\n%s\n", collectTime_.c_str(), renderTime_.c_str());
    if (!fileName_.empty()) std::fprintf(out, "file: %s\n", fileName_.c_str());
  }

  bool UpdateData(bool) override { return true; }  // the values come from the command line

  void SetItemText(int id, const char* text) override {
    if (id == IDC_TIMER) time_ = text;
    if (id == IDC_COUNT) count_ = text;
    if (id == IDC_OUTPUT_GROUP && std::strcmp(text, "Output") != 0) {
      renderTime_ = text;
      progress_.SetPhase("writing");
    }
  }

  void UpdateTipText(int id, const char* text) override {
    if (id == IDC_LEFT_WINDOW) characters_ = text;
    if (id == IDC_TEXT_FILE) linesAndBytes_ = text;
    if (id == IDC_OUTPUT && *text != '\0') {
      collectTime_ = text;
      progress_.SetPhase("rendering the listing");
    }
  }

  void SetOutputText(const char* text) override {
    if (text == WelcomeText) return;
    sentence_ = text + std::strspn(text, "\r\n\t");
  }
  void EnableGenerate(bool) override {}
  void FocusGenerate() override {}
  void EnableClose(bool enable) override {
    if (!enable) progress_.SetPhase("collecting primes");
  }

  void ShowError(const char* text, const char*) override {
    std::string line = text;
    for (char& c : line)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "taravel: %s\n", line.c_str());
    failed_ = true;
  }

  void Beep() override {}
  void BringToFront() override {}
  void ShowNormal() override {}

  OutputFileResult WriteListing(const char* name, const char* text, uint32_t length) override {
    if (toFile_) {
      const OutputFileResult result = WriteListingFile(name, text, length);
      if (result != OutputFileResult::Written) return result;
      fileName_ = name;
    }
    if (toStdout_ && text != nullptr && length != 0) {
      std::fwrite(text, 1, length, stdout);
      std::fputc('\n', stdout);
    }
    return OutputFileResult::Written;
  }

 private:
  const bool toFile_, toStdout_;
  ProgressLine& progress_;
  bool failed_ = false;
  std::string time_, count_, characters_, linesAndBytes_, collectTime_, renderTime_;
  std::string fileName_, sentence_;
};

int Run(const CommandLine& line) {
  InitPrimeTables();
  if (!TablesComplete) {
    std::fputs("taravel: the prime tables could not be built (out of memory)\n", stderr);
    return 1;
  }
  ProbePerformanceCounter();
  bool failed;
  {
    ProgressLine progress;
    TerminalView view(line, progress);
    RunGenerate(view);
    failed = view.failed();
    progress.Stop();
    view.PrintSummary();
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("taravel: cannot write to standard output\n", stderr);
    return 1;
  }
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace taravel

int main(int argc, char** argv) {
  using taravel::CommandLine;
  const CommandLine line = taravel::ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(taravel::Usage, stdout);
      return 0;
    case CommandLine::Action::Version:
      std::puts("taravel " TARAVEL_VERSION);
      return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "taravel: %s (try 'taravel --help')\n", line.error.c_str());
      return 2;
    case CommandLine::Action::Generate:
      break;
  }
  return taravel::Run(line);
}
