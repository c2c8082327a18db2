// Run-time binding of the Veltrum big-number library (Veltrum.dll): one
// module and one table of entry points per process, bound by export name.
#pragma once
#include "veltrum/include/veltrum.h"

namespace taravel {

// The library's entry points; all null while no library is bound.
struct BigNumberLibrary {
  decltype(&::VL_getVerA) VL_getVerA;
  decltype(&::VL_enableTimer) VL_enableTimer;
  decltype(&::VL_resetTimer) VL_resetTimer;
  decltype(&::VL_getTimerStrA) VL_getTimerStrA;
  decltype(&::VD_new) VD_new;
  decltype(&::VD_delete) VD_delete;
  decltype(&::VB_new) VB_new;
  decltype(&::VB_delete) VB_delete;
  decltype(&::VD_set_strA) VD_set_strA;
  decltype(&::VD_abs) VD_abs;
  decltype(&::VD_getDigits) VD_getDigits;
  decltype(&::VD_decRShift) VD_decRShift;
  decltype(&::VD_add) VD_add;
  decltype(&::VD_set_hx) VD_set_hx;
  decltype(&::VD_getStrA) VD_getStrA;
  decltype(&::VB_set_hi) VB_set_hi;
  decltype(&::VB_getBits) VB_getBits;
  decltype(&::VB_swap) VB_swap;
  decltype(&::VB_generatePrime) VB_generatePrime;
  decltype(&::VB_nextPrime) VB_nextPrime;
  decltype(&::VB_previousPrime) VB_previousPrime;
  decltype(&::VB_sub) VB_sub;
};

// The bound entry points of this process.
const BigNumberLibrary& BoundBigNumberLibrary();

// Frees a loaded module, then loads prefix + "Veltrum.dll" (a relative prefix
// such as "../../Veltrum/" counts from the program's own folder, never from
// the current directory), failing that "Veltrum.dll" from the program's
// folder, then from the system folders. Binds every export by name; when one
// is missing the module is freed. Returns whether the library is bound.
bool LoadBigNumberLibrary(const char* prefix);

// As LoadBigNumberLibrary with `programFolder` (ending in a backslash) in
// place of the folder of the running program; for tests.
bool LoadBigNumberLibraryFrom(const wchar_t* programFolder, const char* prefix);

// Frees the module when one is loaded and clears the entry points.
void UnloadBigNumberLibrary();

}  // namespace taravel
