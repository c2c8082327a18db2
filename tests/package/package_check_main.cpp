// Checks a Taravel.exe as the Windows zip delivers it, from outside, as a
// user meets it: started from its own folder with an empty folder as the
// current directory, its large-number window must load the Veltrum.dll
// beside the program, and F1 there must open the help file Veltrum.chm.
//
//   taravel_package_check.exe PATH\TO\Taravel.exe
//
// Prints one line per check and returns 0 when all pass, 1 otherwise.
// scripts/test-packages.sh runs it under Wine on the unpacked zip.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/win32/gui_test_support.h"

namespace {

int s_failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!ok) ++s_failures;
}

std::string Lower(std::string text) {
  ::CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.find_last_of("\\/") + 1);
}

std::string WindowText(HWND window) {
  char text[512] = "";
  DWORD_PTR length = 0;
  ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, &length);
  return text;
}

std::string ClassName(HWND window) {
  char name[64] = "";
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

struct WindowQuery {
  DWORD processId;
  std::string className;
  HWND owner;  // only windows with this owner; null: any
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM lParam) {
  auto& query = *reinterpret_cast<WindowQuery*>(lParam);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  if (processId == query.processId && ::IsWindowVisible(window) &&
      ClassName(window) == query.className &&
      (!query.owner || ::GetWindow(window, GW_OWNER) == query.owner)) {
    query.found.push_back(window);
  }
  return TRUE;
}

// The first visible top-level window of the process with that class (and
// owner), waiting up to limitMs for it to appear.
HWND WaitForWindow(DWORD processId, const char* className, HWND owner, DWORD limitMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    WindowQuery query{processId, className, owner, {}};
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&query));
    if (!query.found.empty()) return query.found.front();
    if (::GetTickCount() - start > limitMs) return nullptr;
    ::Sleep(50);
  }
}

// The full paths of the modules of that process whose file name is `name`.
std::vector<std::string> ModulePaths(DWORD processId, const std::string& name) {
  std::vector<std::string> paths;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
  if (snapshot == INVALID_HANDLE_VALUE) return paths;
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Module32First(snapshot, &entry); more;
       more = ::Module32Next(snapshot, &entry)) {
    if (Lower(entry.szModule) == Lower(name)) paths.push_back(entry.szExePath);
  }
  ::CloseHandle(snapshot);
  return paths;
}

// The version text of the library in that file, as the window's caption
// shows it.
std::string LibraryVersionText(const std::string& path) {
  HMODULE library = ::LoadLibraryA(path.c_str());
  if (!library) return "";
  using VersionProc = const char*(WINAPI*)();
  const FARPROC entry = ::GetProcAddress(library, "VL_getVerA");
  std::string text;
  if (entry) text = reinterpret_cast<VersionProc>(reinterpret_cast<void (*)()>(entry))();
  ::FreeLibrary(library);
  return text;
}

// A new empty folder under the temporary folder.
std::string MakeEmptyFolder() {
  char temp[MAX_PATH] = "";
  ::GetTempPathA(MAX_PATH, temp);
  for (unsigned n = ::GetTickCount();; ++n) {
    const std::string folder = std::string(temp) + "taravel-package-check-" + std::to_string(n);
    if (::CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return "";
  }
}

void PressF1In(HWND window, HWND focus) {
  // Share the program's input state, so that its window can take the focus
  // and the key goes to it, as when the user clicks into it and presses F1.
  const DWORD target = ::GetWindowThreadProcessId(window, nullptr);
  const DWORD self = ::GetCurrentThreadId();
  ::AttachThreadInput(self, target, TRUE);
  ::SetForegroundWindow(window);
  ::SetFocus(focus);
  guitest::PressKey(VK_F1);
  ::AttachThreadInput(self, target, FALSE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: taravel_package_check PATH\\TO\\Taravel.exe\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string folder = FolderOf(program);
  const std::string libraryPath = folder + "Veltrum.dll";
  const std::string helpPath = folder + "Veltrum.chm";
  Check(::GetFileAttributesA(libraryPath.c_str()) != INVALID_FILE_ATTRIBUTES,
        "Veltrum.dll beside the program");
  Check(::GetFileAttributesA(helpPath.c_str()) != INVALID_FILE_ATTRIBUTES,
        "Veltrum.chm beside the program");
  const std::string versionText = LibraryVersionText(libraryPath);
  Check(versionText.rfind("Veltrum V", 0) == 0, "the library's version text: " + versionText);

  // An empty current directory: neither the library nor the help file can
  // be found there by accident.
  const std::string cwd = MakeEmptyFolder();
  std::string commandLine = "\"" + program + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (cwd.empty() || !::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                       0, nullptr, cwd.c_str(), &startup, &process)) {
    Check(false, "start " + program + " (error " + std::to_string(::GetLastError()) + ")");
    return 1;
  }
  ::WaitForInputIdle(process.hProcess, 10000);

  HWND main = WaitForWindow(process.dwProcessId, "#32770", nullptr, 15000);
  Check(main != nullptr, "the main window is open: " + (main ? WindowText(main) : ""));
  if (main) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(IDC_MORE, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(main, IDC_MORE)), SMTO_ABORTIFHUNG,
                          10000, &result);
    HWND large = WaitForWindow(process.dwProcessId, "#32770", main, 10000);
    Check(large != nullptr, "\"More ...\" opens the large-number window");
    if (large) {
      const std::string caption = WindowText(large);
      Check(caption == "Taravel - " + versionText, "its caption names the library: " + caption);
      const std::vector<std::string> loaded = ModulePaths(process.dwProcessId, "Veltrum.dll");
      Check(loaded.size() == 1 && Lower(loaded.front()) == Lower(libraryPath),
            "the program loaded " +
                (loaded.empty() ? std::string("no Veltrum.dll") : loaded.front()));

      PressF1In(large, ::GetDlgItem(large, IDC_LP_NUMBER));
      HWND help = WaitForWindow(process.dwProcessId, "HH Parent", nullptr, 10000);
      Check(help != nullptr, "F1 in the large-number window opens the help");
      if (help) {
        const std::string title = WindowText(help);
        Check(title.find("Veltrum") != std::string::npos, "the help window: " + title);
        ::PostMessageA(help, WM_CLOSE, 0, 0);
      }
    }
    ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  const bool ended = ::WaitForSingleObject(process.hProcess, 15000) == WAIT_OBJECT_0;
  Check(ended, "the program ends when its main window is closed");
  if (!ended) ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  ::RemoveDirectoryA(cwd.c_str());
  return s_failures == 0 ? 0 : 1;
}
