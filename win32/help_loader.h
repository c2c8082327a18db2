// The HTML Help engine, loaded on first use. Its location comes from the
// registry (the HTML Help control's class), with "hhctrl.ocx" by name as the
// fall-back; the entry point is export ordinal 14 (HtmlHelpA). When either is
// missing, help silently stays unavailable for the rest of the run.
#pragma once
#include <windows.h>

// Calls HtmlHelpA(caller, file, command, data); returns its window, or null
// when the engine is not available.
HWND CallHtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data);
