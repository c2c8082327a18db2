// Puts the main dialog into the state of a Generate of [1, 200] with "left
// window" ticked, in English or Chinese (argument "zh"), prints its window
// rectangle and keeps it on screen until the file named by the second
// argument appears (or 60 s pass). With a third argument "menu" it also
// selects a few numbers and opens the left window's context menu; with
// "long" it shows [1, 1000000] (or [1, MAX] with a fourth argument) scrolled
// to the middle; with "font" the same after Select All and a font of twice
// the size chosen in the font dialog; with "fontok" after Select All and OK
// in the font dialog without a change; with "caption" [1, 200] with the
// longest caption of the "Output" group that a time up to 9999.999 ms gives;
// with "busy" during the fill of [1, 10000000], two seconds in.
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

// The dialog whose rectangle is reported (the script then takes the picture).
HWND s_dialog = nullptr;

// Runs while the request is at work (its progress runs due timers).
void CALLBACK ReportWhileBusy(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  PrintWindowRectangle(s_dialog);
}

// The size that the font dialog is to choose ("" for none: OK at once).
const char* s_fontSize = "";

BOOL CALLBACK FindFontDialog(HWND hwnd, LPARAM found) {
  char name[16] = "";
  ::GetClassNameA(hwnd, name, sizeof name);
  // The font dialog: a dialog with a size box (cmb3).
  if (std::strcmp(name, "#32770") == 0 && ::GetDlgItem(hwnd, 0x472)) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Runs inside the font dialog's own loop: picks the size, then OK.
void CALLBACK AnswerFontDialog(HWND, UINT_PTR, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindFontDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  ::KillTimer(nullptr, timer);
  if (s_fontSize[0] != '\0') {
    const HWND sizes = ::GetDlgItem(dialog, 0x472);
    const LRESULT item = ::SendMessageA(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(s_fontSize));
    ::SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(0x472, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(sizes));
  }
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}
}  // namespace

int main(int argc, char** argv) {
  const bool chinese = argc > 1 && std::strcmp(argv[1], "zh") == 0;
  s_doneFile = argc > 2 ? argv[2] : nullptr;
  const char* mode = argc > 3 ? argv[3] : "";
  const bool menu = std::strcmp(mode, "menu") == 0;
  const bool caption = std::strcmp(mode, "caption") == 0;
  const bool busy = std::strcmp(mode, "busy") == 0;
  const bool fontOk = std::strcmp(mode, "fontok") == 0;
  const bool font = fontOk || std::strcmp(mode, "font") == 0;
  const bool longListing = font || std::strcmp(mode, "long") == 0;

  StartScreenshotProgram(chinese);
  CGeneratorDlg dlg;
  if (!dlg.Create(nullptr)) return 1;
  s_dialog = dlg.m_hWnd;
  ::SetDlgItemTextA(dlg.m_hWnd, IDC_MIN, "1");
  ::SetDlgItemTextA(dlg.m_hWnd, IDC_MAX,
                    busy          ? "10000000"
                    : longListing ? (argc > 4 ? argv[4] : "1000000")
                                  : "200");
  if (busy) {
    // Painted once before the request, as a user would see it.
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 500;) {
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
      ::Sleep(10);
    }
    ::SetTimer(nullptr, 0, 2000, ReportWhileBusy);
  }
  ::SendMessageA(dlg.GetDlgItem(IDC_LEFT_WINDOW), BM_CLICK, 0, 0);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                  reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDOK)));
  if (font) {
    // Select All and "Font ..." from the context menu, then the dialog:
    // OK at once, or twice the size of the window's font first.
    char doubled[8] = "";
    if (!fontOk) {
      CHARFORMATA format{};
      dlg.m_editOutput.GetDefaultCharFormat(format);
      std::snprintf(doubled, sizeof doubled, "%ld", format.yHeight * 2 / 20);
    }
    s_fontSize = doubled;
    dlg.m_editOutput.SendMessage(WM_COMMAND, ID_NE_SELECT_ALL);
    ::SetTimer(nullptr, 0, 200, AnswerFontDialog);
    dlg.m_editOutput.SendMessage(WM_COMMAND, ID_NE_FONT);
    dlg.m_editOutput.SetSel(0, 0);
  }
  if (caption) ::SetDlgItemTextA(dlg.m_hWnd, IDC_OUTPUT_GROUP, "Output: 9999.999ms");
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
    if (!reported && !busy && ::GetTickCount() - start > 1500) {
      PrintWindowRectangle(s_dialog);
      reported = true;
    }
    if (busy) reported = true;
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
