// Finds the HTML Help engine through the registry (or hhctrl.ocx by name),
// loads it once, and calls its HtmlHelpA entry (export ordinal 14).
#include "win32/help_loader.h"

namespace {

using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

HMODULE s_hHelpModule = nullptr;
HtmlHelpProc s_pfnHtmlHelp = nullptr;
bool s_bHelpFailed = false;

const char kHelpControlKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

// The path registered for the HTML Help control, loaded; null when absent.
HMODULE LoadRegisteredHelpModule() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, kHelpControlKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  char path[MAX_PATH + 1] = "";
  DWORD size = MAX_PATH;  // at most 260 bytes
  DWORD type = 0;
  HMODULE module = nullptr;
  if (::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size) ==
          ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    path[size < MAX_PATH ? size : MAX_PATH] = '\0';
    char expanded[MAX_PATH] = "";
    const char* file = path;
    if (type == REG_EXPAND_SZ) {
      const DWORD length = ::ExpandEnvironmentStringsA(path, expanded, MAX_PATH);
      if (length > 0 && length <= MAX_PATH) file = expanded;
    }
    module = ::LoadLibraryA(file);
  }
  ::RegCloseKey(key);
  return module;
}

}  // namespace

HWND CallHtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data) {
  if (s_bHelpFailed) return nullptr;
  if (!s_hHelpModule) {
    s_hHelpModule = LoadRegisteredHelpModule();
    if (!s_hHelpModule) s_hHelpModule = ::LoadLibraryA("hhctrl.ocx");
    if (!s_hHelpModule) {
      s_bHelpFailed = true;
      return nullptr;
    }
  }
  if (!s_pfnHtmlHelp) {
    const FARPROC entry = ::GetProcAddress(s_hHelpModule, MAKEINTRESOURCEA(14));
    if (!entry) {
      s_bHelpFailed = true;
      return nullptr;
    }
    // Through void(*)(), the generic function pointer type, to the real one.
    s_pfnHtmlHelp = reinterpret_cast<HtmlHelpProc>(reinterpret_cast<void (*)()>(entry));
  }
  return s_pfnHtmlHelp(caller, file, command, data);
}
