// Fills the real left window of Taravel.exe with listings, as a user does:
// starts the program, enters a range, ticks "left window", clicks Generate
// and waits for the click to return (the Generate button is enabled again
// when it does). Reports the time, the program's private memory at idle and
// at its peak, and the shape of the window's text.
//
//   taravel_left_window_bench.exe LABEL PATH\Taravel.exe MAX [MAX ...]
//
// Each MAX is one run of [1, MAX] in a fresh process. One line per run:
//   LABEL max=MAX seconds=S chars=C idle_mb=I peak_mb=P growth=G lines=L
//   paragraphs=Q ordered=yes|no
// growth is (peak - idle) / chars; lines are the visual lines of the
// window, paragraphs its line feeds plus one; ordered says whether the
// numbers in the window are the primes in increasing order.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "res/resource.h"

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

int RunOnce(const char* label, const char* program, uint32_t max) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string commandLine = std::string("\"") + program + "\"";
  if (!::CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::printf("%s cannot start %s (error %lu)\n", label, program, ::GetLastError());
    return 1;
  }
  ::WaitForInputIdle(process.hProcess, 30000);
  FindDialog find{process.dwProcessId, nullptr};
  for (int i = 0; i < 300 && !find.found; ++i) {
    ::EnumWindows(FindProcessDialog, reinterpret_cast<LPARAM>(&find));
    if (!find.found) ::Sleep(100);
  }
  if (!find.found) {
    std::printf("%s: no main window\n", label);
    ::TerminateProcess(process.hProcess, 1);
    return 1;
  }
  const HWND dialog = find.found;
  ::Sleep(500);
  const double idle = PrivateMegabytes(process.hProcess, false);

  char maxText[16];
  std::snprintf(maxText, sizeof maxText, "%u", max);
  ::SendMessageA(::GetDlgItem(dialog, IDC_MIN), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
  ::SendMessageA(::GetDlgItem(dialog, IDC_MAX), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(maxText));
  ::SendMessageA(::GetDlgItem(dialog, IDC_LEFT_WINDOW), BM_CLICK, 0, 0);

  // The click returns when the command has ended and the button is back.
  LARGE_INTEGER frequency, start, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  DWORD_PTR ignored = 0;
  const LRESULT answered = ::SendMessageTimeoutA(
      dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
      reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)), SMTO_NORMAL, 30 * 60 * 1000, &ignored);
  ::QueryPerformanceCounter(&end);
  const double seconds =
      static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  const bool generateBack = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
  const double peak = PrivateMegabytes(process.hProcess, true);
  const double after = PrivateMegabytes(process.hProcess, false);

  const HWND output = ::GetDlgItem(dialog, IDC_OUTPUT);
  const LRESULT length = ::SendMessageA(output, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = ::SendMessageA(output, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                        reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(copied));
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

  ::PostMessageA(dialog, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
    ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s LABEL PATH\\Taravel.exe MAX [MAX ...]\n", argv[0]);
    return 2;
  }
  int failures = 0;
  for (int i = 3; i < argc; ++i)
    failures +=
        RunOnce(argv[1], argv[2], static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
  return failures == 0 ? 0 : 1;
}
