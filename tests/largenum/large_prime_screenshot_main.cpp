// Puts the large-number window into a state worth a picture, in English or
// Chinese (first argument "en" or "zh"); the second argument names the
// state: "prompt" (just opened), "missing" (opened without the library),
// "before" (a 1024-digit number entered) or "after" (that number followed by
// a Next Prime). Prints the window's rectangle as "window X Y W H" and keeps it
// on screen until the file named by the third argument appears (or 120 s
// pass). scripts/screenshots-large.sh takes the pictures. A fourth argument
// is the number to enter instead of 7 * 10^1023 + 1; after a Next Prime the
// window's stopwatch is printed as "stopwatch TEXT"
// (bench/run-large-window-stopwatch.sh reads it for each Veltrum kernel).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "largenum/large_prime_dlg.h"
#include "res/resource.h"
#include "tests/win32/screenshot_start.h"
#include "window/generator_dlg.h"

namespace {

CGeneratorDlg* s_main = nullptr;

void Pump(DWORD ms) {
  const DWORD start = ::GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (s_main->m_hWnd && s_main->PreTranslateMessage(&msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(10);
  } while (::GetTickCount() - start < ms);
}

void RunCommand(CLargePrimeDlg& large, int id) {
  large.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(large.GetDlgItem(id)));
  const DWORD start = ::GetTickCount();
  do {
    Pump(20);
  } while (large.m_hThread.load() && ::GetTickCount() - start < 100000);
}

}  // namespace

int main(int argc, char** argv) {
  const bool chinese = argc > 1 && std::strcmp(argv[1], "zh") == 0;
  const char* phase = argc > 2 ? argv[2] : "before";
  const char* doneFile = argc > 3 ? argv[3] : nullptr;

  StartScreenshotProgram(chinese);

  if (std::strcmp(phase, "missing") == 0) {
    CLargePrimeDlg::s_pfnLoadLibrary = [](const char*) { return false; };
  }
  CGeneratorDlg dlg;
  s_main = &dlg;
  if (!dlg.Create(nullptr)) return 1;
  Pump(200);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MORE, BN_CLICKED),
                  reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_MORE)));
  Pump(200);
  CLargePrimeDlg& large = *dlg.m_pLargePrimeDlg;
  // Away from the main dialog, which stays where it is.
  ::SetWindowPos(large.m_hWnd, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  if (std::strcmp(phase, "before") == 0 || std::strcmp(phase, "after") == 0) {
    // 7 * 10^1023 + 1 unless given, as a user would paste it.
    const std::string number = argc > 4 ? argv[4] : "7" + std::string(1022, '0') + "1";
    large.m_edit.SetWindowText(number.c_str());
    RunCommand(large, IDC_LP_ENTER);
    if (std::strcmp(phase, "after") == 0) {
      RunCommand(large, IDC_LP_NEXT);
      char stopwatch[64] = "";
      ::GetDlgItemTextA(large.m_hWnd, IDC_LP_STOPWATCH, stopwatch, sizeof stopwatch);
      std::printf("stopwatch %s\n", stopwatch);
      std::fflush(stdout);
    }
  }
  Pump(300);

  PrintWindowRectangle(large.m_hWnd);

  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < 120000) {
    Pump(50);
    if (doneFile && ::GetFileAttributesA(doneFile) != INVALID_FILE_ATTRIBUTES) break;
  }
  dlg.DestroyWindow();
  return 0;
}
