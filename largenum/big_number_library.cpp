// Finding, loading and binding Veltrum.dll.
//
// Every candidate is an absolute path: the prefix is resolved against the
// program's folder, and the bare name is tried only in the program's folder
// and the system folders. LoadLibrary with a bare name would also search the
// current directory and PATH, where a planted DLL could be picked up.
// LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies resolve
// from its folder.
#include "largenum/big_number_library.h"

#include <windows.h>

#include <string>

namespace taravel {

namespace {

// The loaded module, or null when none is loaded; it is set only together with a fully bound
// s_library.
HMODULE s_hModule = nullptr;
BigNumberLibrary s_library = {};

constexpr wchar_t kLibraryName[] = L"Veltrum.dll";

// The first call asks for the length including the terminator. For "ab/" that is 4, so the buffer
// holds 4 characters and the resize drops the terminator to leave 3. A failed conversion yields an
// empty string.
std::wstring Widen(const char* text) {
  int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], size);
  wide.resize(static_cast<size_t>(size) - 1);
  return wide;
}

// A colon as the second character, or a leading slash or backslash, counts as absolute; any other
// text is joined to the program's folder.
bool IsAbsolute(const std::wstring& path) {
  return (path.size() >= 2 && path[1] == L':') ||
         (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
}

// Collapses ".." segments against the folder, so "C:\App\bin\../../Veltrum/Veltrum.dll" becomes
// "C:\Veltrum\Veltrum.dll". It returns empty on failure or overflow, which LoadAbsolute then
// rejects.
std::wstring FullPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, buffer, nullptr);
  if (length == 0 || length >= MAX_PATH * 2) return std::wstring();
  return std::wstring(buffer, length);
}

// Keeps the executable's path up to and including its last separator. It returns empty when the
// name does not fit, and LoadModule then loads nothing.
std::wstring ProgramFolder() {
  wchar_t buffer[MAX_PATH * 2];
  DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
  if (length == 0 || length >= MAX_PATH * 2) return std::wstring();
  std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// Adds the separator needed before a file name can be appended. An empty folder stays empty, so it
// still fails the absolute check.
std::wstring WithSeparator(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

// Rejecting empty and relative paths keeps every load out of the default search order.
HMODULE LoadAbsolute(const std::wstring& path) {
  if (path.empty() || !IsAbsolute(path)) return nullptr;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Candidates in order: the prefixed path, the program's folder, the system directory, then the
// Windows directory. The first module that loads wins.
HMODULE LoadModule(const std::wstring& programFolder, const char* prefix) {
  if (programFolder.empty()) return nullptr;
  if (prefix != nullptr) {
    std::wstring wide = Widen(prefix);
    std::wstring path = IsAbsolute(wide) ? wide : programFolder + wide;
    if (HMODULE module = LoadAbsolute(FullPath(path + kLibraryName))) return module;
  }
  if (HMODULE module = LoadAbsolute(programFolder + kLibraryName)) return module;
  // A length of MAX_PATH or more means the buffer was too small, so that folder is skipped.
  wchar_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    if (HMODULE module = LoadAbsolute(WithSeparator(folder) + kLibraryName)) return module;
  }
  length = GetWindowsDirectoryW(folder, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    if (HMODULE module = LoadAbsolute(WithSeparator(folder) + kLibraryName)) return module;
  }
  return nullptr;
}

// Goes through void* to turn the FARPROC into the exact pointer type of the table member; a
// missing export leaves the member null.
template <typename Function>
bool Bind(HMODULE module, const char* name, Function& entry) {
  entry = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return entry != nullptr;
}

// The && chain stops at the first missing export, so a partly filled table means failure.
bool BindAll(HMODULE module, BigNumberLibrary& t) {
  return Bind(module, "VL_getVerA", t.VL_getVerA) &&
         Bind(module, "VL_enableTimer", t.VL_enableTimer) &&
         Bind(module, "VL_resetTimer", t.VL_resetTimer) &&
         Bind(module, "VL_getTimerStrA", t.VL_getTimerStrA) && Bind(module, "VD_new", t.VD_new) &&
         Bind(module, "VD_delete", t.VD_delete) && Bind(module, "VB_new", t.VB_new) &&
         Bind(module, "VB_delete", t.VB_delete) && Bind(module, "VD_set_strA", t.VD_set_strA) &&
         Bind(module, "VD_abs", t.VD_abs) && Bind(module, "VD_getDigits", t.VD_getDigits) &&
         Bind(module, "VD_decRShift", t.VD_decRShift) && Bind(module, "VD_add", t.VD_add) &&
         Bind(module, "VD_set_hx", t.VD_set_hx) && Bind(module, "VD_getStrA", t.VD_getStrA) &&
         Bind(module, "VB_set_hi", t.VB_set_hi) && Bind(module, "VB_getBits", t.VB_getBits) &&
         Bind(module, "VB_swap", t.VB_swap) &&
         Bind(module, "VB_generatePrime", t.VB_generatePrime) &&
         Bind(module, "VB_nextPrime", t.VB_nextPrime) &&
         Bind(module, "VB_previousPrime", t.VB_previousPrime) && Bind(module, "VB_sub", t.VB_sub);
}

}  // namespace

const BigNumberLibrary& BoundBigNumberLibrary() {
  return s_library;
}

// The table is filled locally and published only when every export is bound. s_library is
// therefore either complete or all null, never half bound.
bool LoadBigNumberLibraryFrom(const wchar_t* programFolder, const char* prefix) {
  UnloadBigNumberLibrary();
  HMODULE module =
      LoadModule(programFolder ? WithSeparator(programFolder) : std::wstring(), prefix);
  if (module == nullptr) return false;
  BigNumberLibrary table = {};
  if (!BindAll(module, table)) {
    // Frees the module so a rejected library does not stay mapped.
    FreeLibrary(module);
    return false;
  }
  s_hModule = module;
  s_library = table;
  return true;
}

bool LoadBigNumberLibrary(const char* prefix) {
  std::wstring folder = ProgramFolder();
  return LoadBigNumberLibraryFrom(folder.c_str(), prefix);
}

// Clears the table even when no module was loaded, so every entry point reads null afterwards.
void UnloadBigNumberLibrary() {
  if (s_hModule != nullptr) {
    FreeLibrary(s_hModule);
    s_hModule = nullptr;
  }
  s_library = BigNumberLibrary{};
}

}  // namespace taravel
