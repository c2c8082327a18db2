// taravel: the Generate command on the command line.
//
//   taravel MIN MAX [--file] [--print]
//
// Counts the primes of [MIN, MAX] (factorizes MIN when MIN = MAX) and prints
// the count, its time and the size of the listing. --file writes the same
// file as the window program; --print writes the listing (or the sentence)
// to standard output, and everything else then goes to standard error.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "cli/command_line_arguments.h"
#include "cli/large_number_arguments.h"
#include "cli/large_number_commands.h"
#include "engine/engine_tables.h"
#include "generate/generate_command.h"
#include "generate/output_file.h"
#include "generate/temporary_file.h"
#include "res/resource.h"
#ifdef TARAVEL_WITH_VELTRUM
#include "kernel.h"
#endif

namespace taravel {
namespace {

constexpr char Usage[] =
    "Usage: taravel MIN MAX [--file] [--print]\n"
    "  or:  taravel --next|--previous|--is-prime N... [--threads T] [--verbose]\n"
    "  or:  taravel --random BITS [--count K] [--threads T] [--verbose]\n"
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
    "Large numbers, of up to 1024 digits:\n"
    "  --next N...      the least prime greater than each N\n"
    "  --previous N...  the greatest prime less than each N (none for N <= 2: exit 1)\n"
    "  --is-prime N...  \"prime\" or \"composite\" for each N, \"neither\" for 0 and 1:\n"
    "                   exact below 2^32, above it trial division and the Baillie-PSW\n"
    "                   probable-prime test (strong base 2, strong Lucas; no\n"
    "                   pseudoprime known, none below 2^64)\n"
    "  --random BITS    a random prime of exactly BITS bits (2 to 16384), drawn\n"
    "                   uniformly from the system's random source\n"
    "  --count K        K random primes, each drawn afresh (with --random)\n"
    "  --threads T      use T threads (default: one per processor); a single --next\n"
    "                   or --previous tests its candidates on all of them\n"
    "  --verbose        show each result's bits, digits, delta and time on standard\n"
    "                   error\n"
    "N is a decimal integer, AeB (A * 10^B), or an expression of these with ^, *,\n"
    "+, - and parentheses, such as 10^1023+12345 or '(2^61-1)*(2^89-1)' (quote *\n"
    "and parentheses for the shell); a value of more than 1024 digits is refused.\n"
    "N = - reads the numbers from standard input, one per line. Results go to\n"
    "standard output, one line each, in input order; a bad line is reported on\n"
    "standard error with its line number and gives no result line.\n"
    "--random, --count and --threads take the next argument as their value;\n"
    "\"--\" ends the options. Refused: two commands, a command with MIN MAX, --file\n"
    "or --print, --count without --random, --threads 0.\n"
    "\n"
    "Exit status: 0 done, 1 the request failed (file, memory, standard output, a\n"
    "bad line, no prime below N), 2 bad arguments.\n";

// Whether a progress line stands unfinished on the terminal, for the signal
// handlers, which erase it before the process ends.
volatile sig_atomic_t s_progressShown = 0;

void EraseProgressLine() {
  if (!s_progressShown) return;
  const ssize_t written = write(STDERR_FILENO, "\r\033[K", 4);
  (void)written;  // a handler can do nothing more about a failed write
}

// Shows, on standard error and only on a terminal, what a request that takes
// longer than a second is doing.
class ProgressLine {
 public:
  // Without a thread (the system refuses one) the request goes on unshown.
  ProgressLine() {
    if (isatty(STDERR_FILENO) != 1) return;
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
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
    s_progressShown = 0;
  }
  void SetPhase(const char* phase) { phase_.store(phase); }
  // Bytes of the listing written so far, of total.
  void SetShare(uint64_t done, uint64_t total) {
    total_.store(total);
    done_bytes_.store(done);
  }

 private:
  void Run() {
    KeepTerminationSignalsAway();
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; })) {
      const auto seconds =
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
              .count();
      if (seconds < 1) continue;
      const uint64_t total = total_.load();
      if (total != 0)
        std::fprintf(stderr, "\r\033[Ktaravel: %s ... %u%%, %lld s", phase_.load(),
                     static_cast<unsigned>(done_bytes_.load() * 100 / total),
                     static_cast<long long>(seconds));
      else
        std::fprintf(stderr, "\r\033[Ktaravel: %s ... %lld s", phase_.load(),
                     static_cast<long long>(seconds));
      shown_ = true;
      s_progressShown = 1;
    }
  }

  std::atomic<const char*> phase_{"counting"};
  std::atomic<uint64_t> done_bytes_{0}, total_{0};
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

  // One line on standard error; a file's failure also names its reason.
  void ShowError(const char* text, const char*) override {
    std::string line = text;
    for (char& c : line)
      if (c == '\n') c = ' ';
    if (fileError_ != 0) {
      line += std::string(" (") + SystemErrorText(fileError_) + ")";
      fileError_ = 0;
    }
    std::fprintf(stderr, "taravel: %s\n", line.c_str());
    failed_ = true;
  }

  void Beep() override {}
  void BringToFront() override {}
  void ShowNormal() override {}

  std::unique_ptr<ListingSink> OpenListing(const char* name, uint32_t length) override;

  bool stdoutFailed() const { return stdoutFailed_; }

 private:
  friend class TerminalSink;

  const bool toFile_, toStdout_;
  ProgressLine& progress_;
  bool failed_ = false;
  bool stdoutFailed_ = false;
  int fileError_ = 0;  // why the file failed, for the message
  std::string time_, count_, characters_, linesAndBytes_, collectTime_, renderTime_;
  std::string fileName_, sentence_;
};

// The listing of the command line: into the file (--file) and onto standard
// output (--print), each on its own, so that the failure of one never stops
// the other. Standard output gets the listing with bare line feeds and a line
// feed after it.
class TerminalSink final : public ListingSink {
 public:
  TerminalSink(TerminalView& view, const char* name, uint32_t length)
      : view_(view), name_(name), length_(length) {
    if (view.toFile_) {
      file_ = std::make_unique<ListingFile>(name);
      if (!file_->created()) {
        view.fileError_ = file_->error();
        fileResult_ = file_->openResult();
        file_.reset();
      }
    }
    printing_ = view.toStdout_;
  }

  bool live() const { return file_ != nullptr || printing_; }
  OutputFileResult openResult() const override {
    return live() ? OutputFileResult::Written : fileResult_;
  }

  bool Write(const char* text, size_t length) override {
    if (written_ == 0) view_.progress_.SetPhase("writing the listing");
    if (file_ && !file_->Write(text, length)) DropFile();
    if (printing_) {
      printed_ = true;
      if (!WriteToStandardOutput(text, length)) StopPrinting();
    }
    written_ += length;
    view_.progress_.SetShare(written_, length_);
    return live();
  }

  OutputFileResult Finish() override {
    if (printing_ && printed_ && !WriteToStandardOutput("\n", 1)) StopPrinting();
    if (file_) {
      fileResult_ = file_->Finish();
      if (fileResult_ == OutputFileResult::Written)
        view_.fileName_ = name_;
      else
        view_.fileError_ = file_->error();
      file_.reset();
    }
    return fileResult_;
  }

 private:
  static bool WriteToStandardOutput(const char* text, size_t length) {
    while (length > 0) {
      const ssize_t n = write(STDOUT_FILENO, text, length);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      text += n;
      length -= static_cast<size_t>(n);
    }
    return true;
  }

  void DropFile() {
    view_.fileError_ = file_->error();
    fileResult_ = file_->Finish();  // removes what was written
    if (fileResult_ == OutputFileResult::Written) fileResult_ = OutputFileResult::NotWritten;
    file_.reset();
  }

  // A closed or failed standard output ends the printing (exit status 1).
  void StopPrinting() {
    printing_ = false;
    view_.stdoutFailed_ = true;
  }

  TerminalView& view_;
  std::string name_;
  const uint64_t length_;  // characters of the whole listing, for the progress line
  std::unique_ptr<ListingFile> file_;
  OutputFileResult fileResult_ = OutputFileResult::Written;
  bool printing_ = false, printed_ = false;
  uint64_t written_ = 0;
};

std::unique_ptr<ListingSink> TerminalView::OpenListing(const char* name, uint32_t length) {
  return std::make_unique<TerminalSink>(*this, name, length);
}

// Descriptors 0, 1 and 2 that the caller closed are opened on /dev/null,
// read-only, so that no file of the program becomes one of them, and a write
// to a closed standard output or error still fails.
void OccupyClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) close(opened);  // fd was taken meanwhile
  }
}

// SIGINT, SIGTERM and SIGHUP remove the file being written and an unfinished
// progress line, then end the process; where the shell made them ignored
// (nohup, a background job) they stay ignored.
void InstallSignalHandlers() {
  InstallTerminationHandlers(EraseProgressLine);
  // A write beyond the file-size limit fails (EFBIG) and is reported; a
  // closed standard output fails the write (EPIPE) and ends the printing.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

int Run(const CommandLine& line) {
  InstallSignalHandlers();
  InitPrimeTables();
  if (!TablesComplete) {
    std::fputs("taravel: the prime tables could not be built (out of memory)\n", stderr);
    return 1;
  }
  ProbePerformanceCounter();
  bool failed, stdoutFailed;
  {
    ProgressLine progress;
    TerminalView view(line, progress);
    RunGenerate(view);
    failed = view.failed();
    stdoutFailed = view.stdoutFailed();
    progress.Stop();
    view.PrintSummary();
  }
  if (stdoutFailed || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("taravel: cannot write to standard output\n", stderr);
    return 1;
  }
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace taravel

int main(int argc, char** argv) {
  taravel::OccupyClosedStandardStreams();
  using taravel::CommandLine;
  if (taravel::IsLargeNumberCommandLine(argc, argv)) {
    const taravel::LargeNumberCommandLine large = taravel::ParseLargeNumberCommandLine(argc, argv);
    if (!large.error.empty()) {
      std::fprintf(stderr, "taravel: %s (try 'taravel --help')\n", large.error.c_str());
      return 2;
    }
    return taravel::RunLargeNumberCommandLine(large);
  }
  const CommandLine line = taravel::ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(taravel::Usage, stdout);
      return 0;
    case CommandLine::Action::Version:
      std::puts("taravel " TARAVEL_VERSION);
#ifdef TARAVEL_WITH_VELTRUM
      std::printf("Veltrum kernel: %s\n", veltrum::KernelInUse());
#endif
      return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "taravel: %s (try 'taravel --help')\n", line.error.c_str());
      return 2;
    case CommandLine::Action::Generate:
      break;
  }
  return taravel::Run(line);
}
