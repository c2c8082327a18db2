// Puts the main dialog into the state of a Generate of [1, 200] with "left
// window" ticked, in English or Chinese (argument "zh"), prints its window
// rectangle and keeps it on screen until the file named by the second
// argument appears (or 60 s pass). With a third argument "menu" it also
// selects a few numbers and opens the left window's context menu; with
// "long" it shows [1, 1000000] (or [1, MAX] with a fourth argument) scrolled
// to the middle; with "font" the same after a font of twice the size was
// chosen for the whole text.
// scripts/screenshots.sh takes the pictures.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "res/resource.h"
#include "tests/win32/screenshot_start.h"
#include "window/generator_dlg.h"

namespace {
const char* s_doneFile = nullptr;

bool Done() {
  return s_doneFile && ::GetFileAttributesA(s_doneFile) != INVALID_FILE_ATTRIBUTES;
}

// Runs inside the menu's own loop: ends the menu once the picture is taken.
void CALLBACK EndMenuWhenDone(HWND, UINT, UINT_PTR, DWORD) {
  if (Done()) ::EndMenu();
}
}  // namespace

int main(int argc, char** argv) {
  const bool chinese = argc > 1 && std::strcmp(argv[1], "zh") == 0;
  s_doneFile = argc > 2 ? argv[2] : nullptr;
  const char* mode = argc > 3 ? argv[3] : "";
  const bool menu = std::strcmp(mode, "menu") == 0;
  const bool font = std::strcmp(mode, "font") == 0;
  const bool longListing = font || std::strcmp(mode, "long") == 0;

  StartScreenshotProgram(chinese);
  CGeneratorDlg dlg;
  if (!dlg.Create(nullptr)) return 1;
  ::SetDlgItemTextA(dlg.m_hWnd, IDC_MIN, "1");
  ::SetDlgItemTextA(dlg.m_hWnd, IDC_MAX, longListing ? (argc > 4 ? argv[4] : "1000000") : "200");
  ::SendMessageA(dlg.GetDlgItem(IDC_LEFT_WINDOW), BM_CLICK, 0, 0);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                  reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDOK)));
  if (font) {
    // As Select All and the font dialog do.
    dlg.m_editOutput.SetSel(0, -1);
    CHARFORMATA larger{};
    dlg.m_editOutput.GetDefaultCharFormat(larger);
    larger.dwMask = CFM_SIZE;
    larger.yHeight *= 2;
    dlg.m_editOutput.SetSelectionCharFormat(larger);
    dlg.m_editOutput.m_onSelectionFontChanged();
    dlg.m_editOutput.SetSel(0, 0);
  }
  if (longListing) {
    const LRESULT lines = dlg.m_editOutput.SendMessage(EM_GETLINECOUNT);
    dlg.m_editOutput.SendMessage(EM_LINESCROLL, 0, lines / 2);
  }

  const DWORD start = ::GetTickCount();
  bool reported = false;
  while (::GetTickCount() - start < 60000) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (dlg.m_hWnd && dlg.PreTranslateMessage(&msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    if (!reported && ::GetTickCount() - start > 1500) {
      PrintWindowRectangle(dlg.m_hWnd);
      reported = true;
    }
    if (reported && menu) {
      // Select "2 3 5" and right-click in the left window.
      dlg.m_editOutput.SetSel(0, 5);
      RECT output;
      ::GetWindowRect(dlg.GetDlgItem(IDC_OUTPUT), &output);
      ::SetCursorPos(output.left + 60, output.top + 40);
      ::SetTimer(nullptr, 0, 100, EndMenuWhenDone);
      std::printf("menu\n");
      std::fflush(stdout);
      ::SendMessageA(dlg.GetDlgItem(IDC_OUTPUT), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 40));
      break;
    }
    if (Done()) break;
    ::Sleep(20);
  }
  return 0;
}
