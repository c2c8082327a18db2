// Fills the real left window of Taravel.exe with listings, as a user does:
// starts the program, enters a range, ticks "left window", clicks Generate
// and waits for the click to return (the Generate button is enabled again
// when it does). Reports the time, the program's private memory at idle and
// at its peak, and the shape of the window's text. Then, when asked, what a
// user does next with the listing: Select All and Copy (the clipboard is
// read back and checked), and Select All and a font of another size.
//
//   taravel_left_window_bench.exe LABEL PATH\Taravel.exe [--copy] [--font SIZE] MAX [MAX ...]
//   taravel_left_window_bench.exe LABEL PATH\Taravel.exe --probe
//
// Each MAX is one run of [1, MAX] in a fresh process. One line per run:
//   LABEL max=MAX seconds=S chars=C idle_mb=I peak_mb=P growth=G lines=L
//   paragraphs=Q ordered=yes|no
// growth is (peak - idle) / chars; lines are the visual lines of the
// window, paragraphs its line feeds plus one; ordered says whether the
// numbers in the window are the primes in increasing order. --copy and
// --font add a line each with the time, the memory before, at the peak of
// the step and after it, and whether the clipboard or the window holds the
// primes in order.
//
// --probe writes [0, 4294967295] to the file alone (in the current
// directory, deleted afterwards) and meanwhile asks the dialog for its
// "Output" caption every 250 ms (WM_GETTEXT sent with a 250 ms limit), as
// another process: how many of the probes were answered and which captions
// were seen.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "res/resource.h"
#include "win32/number_edit.h"

namespace {

struct FindDialog {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindProcessDialog(HWND hwnd, LPARAM param) {
  auto& find = *reinterpret_cast<FindDialog*>(param);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(hwnd, &processId);
  char className[16] = "";
  ::GetClassNameA(hwnd, className, sizeof className);
  if (processId == find.processId && std::string(className) == "#32770" &&
      ::GetDlgItem(hwnd, IDC_OUTPUT)) {
    find.found = hwnd;
    return FALSE;
  }
  return TRUE;
}

double PrivateMegabytes(HANDLE process, bool peak) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
    return -1;
  const SIZE_T bytes = peak ? counters.PeakPagefileUsage : counters.PagefileUsage;
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Whether text holds exactly the primes of [1, max] in increasing order,
// separated by white space; the primes come from a plain sieve.
bool HoldsThePrimes(const std::string& text, uint32_t max) {
  std::vector<bool> composite(static_cast<size_t>(max) + 1, false);
  for (uint64_t p = 2; p * p <= max; ++p) {
    if (composite[p]) continue;
    for (uint64_t m = p * p; m <= max; m += p)
      composite[m] = true;
  }
  auto IsPrime = [&composite](uint32_t n) { return n >= 2 && !composite[n]; };
  uint32_t expected = 2;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n'))
      ++i;
    if (i == text.size()) break;
    uint32_t number = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      number = number * 10 + static_cast<uint32_t>(text[i++] - '0');
    if (i < text.size() && text[i] != ' ' && text[i] != '\r' && text[i] != '\n') return false;
    if (number != expected) return false;
    expected = number + 1;
    while (expected <= max && !IsPrime(expected))
      ++expected;
  }
  return expected > max;
}

struct Options {
  bool copy = false;
  int fontSize = 0;  // 0: no font change
};

double Seconds(const LARGE_INTEGER& start) {
  LARGE_INTEGER frequency, now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

std::string CaptionOf(HWND dialog) {
  char text[64] = "";
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutA(::GetDlgItem(dialog, IDC_OUTPUT_GROUP), WM_GETTEXT, sizeof text,
                             reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 250, &length))
    return "<no answer>";
  return text;
}

bool IsPercentage(const std::string& caption) {
  return !caption.empty() && caption.back() == '%';
}

std::string ClipboardText() {
  std::string text;
  for (int i = 0; i < 50 && !::OpenClipboard(nullptr); ++i)
    ::Sleep(20);
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(::GlobalLock(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

std::string WindowTextOf(HWND window) {
  const LRESULT length = ::SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = ::SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                        reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(copied));
  return text;
}

// Select All and Copy, as the context menu does; the command returns when
// the clipboard holds the text.
void TimeCopy(const char* label, HANDLE process, HWND dialog, uint32_t max) {
  const HWND output = ::GetDlgItem(dialog, IDC_OUTPUT);
  if (::OpenClipboard(nullptr)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
  ::SendMessageA(output, WM_COMMAND, ID_NE_SELECT_ALL, 0);
  const double before = PrivateMegabytes(process, false);
  LARGE_INTEGER start;
  ::QueryPerformanceCounter(&start);
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(output, WM_COMMAND, ID_NE_COPY, 0, SMTO_NORMAL, 30 * 60 * 1000, &ignored);
  const double seconds = Seconds(start);
  const double peak = PrivateMegabytes(process, true);
  const double after = PrivateMegabytes(process, false);
  const std::string text = ClipboardText();
  std::printf(
      "%s copy max=%u seconds=%.3f bytes=%zu before_mb=%.1f peak_mb=%.1f after_mb=%.1f "
      "ordered=%s\n",
      label, max, seconds, text.size(), before, peak, after,
      HoldsThePrimes(text, max) ? "yes" : "no");
  std::fflush(stdout);
}

BOOL CALLBACK FindFontDialog(HWND hwnd, LPARAM param) {
  auto& find = *reinterpret_cast<FindDialog*>(param);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(hwnd, &processId);
  if (processId == find.processId && ::GetDlgItem(hwnd, 0x472) && ::IsWindowVisible(hwnd)) {
    find.found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Select All, "Font ...", a size in the font dialog, OK; timed from OK until
// the window has laid the listing out anew.
void TimeFontChange(const char* label, HANDLE process, DWORD processId, HWND dialog, uint32_t max,
                    int size) {
  ::SendMessageA(::GetDlgItem(dialog, IDC_OUTPUT), WM_COMMAND, ID_NE_SELECT_ALL, 0);
  const double before = PrivateMegabytes(process, false);
  const double peakBefore = PrivateMegabytes(process, true);
  const std::string caption = CaptionOf(dialog);
  ::PostMessageA(::GetDlgItem(dialog, IDC_OUTPUT), WM_COMMAND, ID_NE_FONT, 0);
  FindDialog find{processId, nullptr};
  for (int i = 0; i < 300 && !find.found; ++i) {
    ::EnumWindows(FindFontDialog, reinterpret_cast<LPARAM>(&find));
    if (!find.found) ::Sleep(50);
  }
  if (!find.found) {
    std::printf("%s font: no font dialog\n", label);
    return;
  }
  const HWND sizes = ::GetDlgItem(find.found, 0x472);
  char sizeText[8];
  std::snprintf(sizeText, sizeof sizeText, "%d", size);
  const LRESULT item = ::SendMessageA(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(sizeText));
  ::SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  ::SendMessageA(find.found, WM_COMMAND, MAKEWPARAM(0x472, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(sizes));
  LARGE_INTEGER start;
  ::QueryPerformanceCounter(&start);
  ::PostMessageA(find.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(find.found, IDOK)));
  // Done when the font dialog is gone and the window answers with its
  // caption as it was: a program that lays the listing out without
  // answering meanwhile answers only when it is done; one that answers
  // shows a percentage until then.
  int answered = 0, probes = 0;
  for (;;) {
    ::Sleep(20);
    if (::IsWindow(find.found)) continue;
    const std::string now = CaptionOf(dialog);
    ++probes;
    answered += now != "<no answer>";
    if (now == caption || Seconds(start) > 1200) break;
  }
  const double seconds = Seconds(start);
  const double peak = PrivateMegabytes(process, true);
  const double after = PrivateMegabytes(process, false);
  const HWND output = ::GetDlgItem(dialog, IDC_OUTPUT);
  const std::string text = WindowTextOf(output);
  const LRESULT lines = ::SendMessageA(output, EM_GETLINECOUNT, 0, 0);
  std::printf(
      "%s font max=%u size=%d seconds=%.3f before_mb=%.1f peak_before_mb=%.1f "
      "peak_mb=%.1f after_mb=%.1f lines=%ld answered=%d/%d ordered=%s\n",
      label, max, size, seconds, before, peakBefore, peak, after, static_cast<long>(lines),
      answered, probes, HoldsThePrimes(text, max) ? "yes" : "no");
  std::fflush(stdout);
}

struct Started {
  PROCESS_INFORMATION process{};
  HWND dialog = nullptr;
};

bool Start(const char* label, const char* program, Started& started) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  std::string commandLine = std::string("\"") + program + "\"";
  if (!::CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started.process)) {
    std::printf("%s cannot start %s (error %lu)\n", label, program, ::GetLastError());
    return false;
  }
  ::WaitForInputIdle(started.process.hProcess, 30000);
  FindDialog find{started.process.dwProcessId, nullptr};
  for (int i = 0; i < 300 && !find.found; ++i) {
    ::EnumWindows(FindProcessDialog, reinterpret_cast<LPARAM>(&find));
    if (!find.found) ::Sleep(100);
  }
  if (!find.found) {
    std::printf("%s: no main window\n", label);
    ::TerminateProcess(started.process.hProcess, 1);
    return false;
  }
  started.dialog = find.found;
  ::Sleep(500);
  return true;
}

void Stop(Started& started) {
  ::PostMessageA(started.dialog, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(started.process.hProcess, 20000) != WAIT_OBJECT_0)
    ::TerminateProcess(started.process.hProcess, 1);
  ::CloseHandle(started.process.hThread);
  ::CloseHandle(started.process.hProcess);
}

int RunOnce(const char* label, const char* program, uint32_t max, const Options& options) {
  Started started;
  if (!Start(label, program, started)) return 1;
  const HWND dialog = started.dialog;
  const HANDLE process = started.process.hProcess;
  const double idle = PrivateMegabytes(process, false);

  char maxText[16];
  std::snprintf(maxText, sizeof maxText, "%u", max);
  ::SendMessageA(::GetDlgItem(dialog, IDC_MIN), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
  ::SendMessageA(::GetDlgItem(dialog, IDC_MAX), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(maxText));
  ::SendMessageA(::GetDlgItem(dialog, IDC_LEFT_WINDOW), BM_CLICK, 0, 0);

  // The click returns when the command has ended and the button is back.
  LARGE_INTEGER start;
  ::QueryPerformanceCounter(&start);
  DWORD_PTR ignored = 0;
  const LRESULT answered = ::SendMessageTimeoutA(
      dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
      reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)), SMTO_NORMAL, 30 * 60 * 1000, &ignored);
  // The click may come back while the window still fills (it answers what
  // is sent to it meanwhile): the command is over when Generate is back.
  while (!::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) && Seconds(start) < 1800)
    ::Sleep(10);
  const double seconds = Seconds(start);
  const bool generateBack = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
  const double peak = PrivateMegabytes(process, true);
  const double after = PrivateMegabytes(process, false);

  const HWND output = ::GetDlgItem(dialog, IDC_OUTPUT);
  const std::string text = WindowTextOf(output);
  size_t paragraphs = 1, chars = 0;
  for (char c : text) {
    if (c == '\n') ++paragraphs;
    if (c != '\r') ++chars;
  }
  // Paragraph ends read back as "\r\n"; the listing had one character there.
  const LRESULT lines = ::SendMessageA(output, EM_GETLINECOUNT, 0, 0);
  const bool ordered = HoldsThePrimes(text, max);

  std::printf(
      "%s max=%u seconds=%.3f answered=%s chars=%zu idle_mb=%.1f peak_mb=%.1f after_mb=%.1f "
      "growth=%.2f "
      "lines=%ld paragraphs=%zu ordered=%s\n",
      label, max, seconds, answered && generateBack ? "yes" : "no", chars, idle, peak, after,
      chars ? (peak - idle) * 1024.0 * 1024.0 / static_cast<double>(chars) : 0.0,
      static_cast<long>(lines), paragraphs, ordered ? "yes" : "no");
  // A window that does not hold the listing says why.
  if (!ordered) std::printf("%s window: %.300s\n", label, text.c_str());
  std::fflush(stdout);

  if (ordered && options.copy) TimeCopy(label, process, dialog, max);
  if (ordered && options.fontSize)
    TimeFontChange(label, process, started.process.dwProcessId, dialog, max, options.fontSize);
  Stop(started);
  return 0;
}

// The whole range to the file alone, probed from this process meanwhile.
int Probe(const char* label, const char* program) {
  Started started;
  if (!Start(label, program, started)) return 1;
  const HWND dialog = started.dialog;
  ::SendMessageA(::GetDlgItem(dialog, IDC_MIN), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0"));
  ::SendMessageA(::GetDlgItem(dialog, IDC_MAX), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("4294967295"));
  ::SendMessageA(::GetDlgItem(dialog, IDC_TEXT_FILE), BM_CLICK, 0, 0);
  LARGE_INTEGER start;
  ::QueryPerformanceCounter(&start);
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
  ::Sleep(100);
  int probes = 0, answered = 0;
  std::vector<std::string> seen;
  std::string last;
  while (Seconds(start) < 600) {
    ::Sleep(250);
    const std::string caption = CaptionOf(dialog);
    ++probes;
    if (caption != "<no answer>") {
      ++answered;
      if (caption != last) seen.push_back(caption);
      last = caption;
    }
    if (!IsPercentage(caption) && caption != "<no answer>" && caption != "Output" &&
        ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)))
      break;
  }
  const double seconds = Seconds(start);
  size_t percentages = 0;
  for (const std::string& caption : seen)
    percentages += IsPercentage(caption);
  std::printf("%s probe seconds=%.3f answered=%d/%d percentages=%zu last=\"%s\" seen:", label,
              seconds, answered, probes, percentages, last.c_str());
  for (const std::string& caption : seen)
    std::printf(" [%s]", caption.c_str());
  std::printf("\n");
  std::fflush(stdout);
  Stop(started);
  ::DeleteFileA("P[0,4294967295].txt");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s LABEL PATH\\Taravel.exe [--copy] [--font SIZE] MAX [MAX ...]\n"
                 "       %s LABEL PATH\\Taravel.exe --probe\n",
                 argv[0], argv[0]);
    return 2;
  }
  Options options;
  int failures = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--copy") == 0) {
      options.copy = true;
    } else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
      options.fontSize = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--probe") == 0) {
      failures += Probe(argv[1], argv[2]);
    } else {
      failures += RunOnce(argv[1], argv[2],
                          static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)), options);
    }
  }
  return failures == 0 ? 0 : 1;
}
