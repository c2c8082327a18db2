// The arguments, standard streams, console events and processors of the
// command-line program on Windows (see process_setup.h).
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>

#include "cli/process_setup.h"
#include "cli/progress_line.h"
#include "generate/temporary_file.h"

namespace taravel {

namespace {

// The console's output code page before the program changed it, or 0.
UINT s_savedOutputCodePage = 0;

std::string Utf8Of(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

bool IsConsole(DWORD which) {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// The end of a Generate request by a console event: the progress line
// erased, the console as it was.
void EndOfRunCleanup() {
  EraseProgressLine();
  RestoreConsole();
}

}  // namespace

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 0; i < count; ++i)
      texts_.push_back(Utf8Of(wide[i]));
    LocalFree(wide);
  } else {  // no memory for the split: the C runtime's arguments
    texts_.assign(argv, argv + argc);
  }
  for (std::string& text : texts_)
    pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

void OccupyClosedStandardStreams() {
  _setmode(0, _O_BINARY);
  if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) {
    const UINT codePage = GetConsoleOutputCP();
    if (codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
      s_savedOutputCodePage = codePage;
      std::atexit(RestoreConsole);
    }
  }
}

void RestoreConsole() {
  if (s_savedOutputCodePage != 0) SetConsoleOutputCP(s_savedOutputCodePage);
  s_savedOutputCodePage = 0;
}

void InstallGenerateSignalHandlers() {
  InstallTerminationHandlers(EndOfRunCleanup);
}

// Since Windows 11 a process's threads spread over every processor group;
// on older systems they stay in the process's group unless placed, and a
// machine of more than 64 processors has more than one group.
unsigned ProcessorCount() {
  const DWORD all = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  DWORD_PTR process = 0, system = 0;
  if (GetActiveProcessorGroupCount() <= 1 &&
      GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(__builtin_popcountll(process));
  return all > 0 ? static_cast<unsigned>(all) : 1;
}

}  // namespace taravel
