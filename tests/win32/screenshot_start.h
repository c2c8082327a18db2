// What both screenshot programs (screenshot_main.cpp for the main window,
// large_prime_screenshot_main.cpp for the large-number window) do before
// their first window and once it is drawn: the start-up of Taravel.exe in
// the language of the picture, and the line that tells the shooting script
// (scripts/screenshots*.sh) where the window is.
#pragma once
#include <windows.h>

#include <cstdio>

#include "engine/engine_tables.h"
#include "generate/generate_command.h"
#include "win32/dialog.h"
#include "win32/number_edit.h"
#include "window/generator_app.h"

// The program's own start-up, in Chinese (simplified) or in English (US).
inline void StartScreenshotProgram(bool chinese) {
  taravel::InitPrimeTables();
  taravel::ProbePerformanceCounter();
  CGeneratorApp::InitControls();
  win::SetAppTitle("Taravel");
  win::SetDialogLanguage(chinese ? MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)
                                 : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  CNumberEdit::s_lcid = chinese ? 2052 : 1033;
  // The pointer in a corner, away from the tools: no tooltip in the picture.
  ::SetCursorPos(0, 0);
}

// "window X Y W H": the window's rectangle on the screen, for the crop.
inline void PrintWindowRectangle(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  std::printf("window %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top);
  std::fflush(stdout);
}
