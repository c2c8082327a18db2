// A Veltrum.dll that lacks one export (VB_sub), for the binding's failure
// path. The functions do nothing; the binding must never call them.
#include "veltrum/include/veltrum.h"

extern "C" {
// Returns a fixed literal in place of a version text; it has static storage, so the pointer stays
// valid after the call returns.
const char* VELTRUM_CALL VL_getVerA(void) {
  return "incomplete";
}
void VELTRUM_CALL VL_enableTimer(int) {}
void VELTRUM_CALL VL_resetTimer(unsigned int, int) {}
const char* VELTRUM_CALL VL_getTimerStrA(int) {
  return "";
}
// Hands back a null handle with no number object behind it, which is why VD_delete below accepts
// any handle and does nothing with it.
DecimalInteger VELTRUM_CALL VD_new(void) {
  return nullptr;
}
void VELTRUM_CALL VD_delete(DecimalInteger) {}
BinaryInteger VELTRUM_CALL VB_new(void) {
  return nullptr;
}
void VELTRUM_CALL VB_delete(BinaryInteger) {}
void VELTRUM_CALL VD_set_strA(DecimalInteger, const char*) {}
void VELTRUM_CALL VD_abs(DecimalInteger) {}
// Reports zero digits for every handle, the null one included.
unsigned int VELTRUM_CALL VD_getDigits(DecimalInteger) {
  return 0;
}
void VELTRUM_CALL VD_decRShift(DecimalInteger, unsigned int) {}
void VELTRUM_CALL VD_add(DecimalInteger, DecimalInteger, DecimalInteger) {}
void VELTRUM_CALL VD_set_hx(DecimalInteger, BinaryInteger) {}
// Ignores the handle and both format arguments and returns an empty literal.
const char* VELTRUM_CALL VD_getStrA(DecimalInteger, int, int) {
  return "";
}
void VELTRUM_CALL VB_set_hi(BinaryInteger, DecimalInteger) {}
unsigned int VELTRUM_CALL VB_getBits(BinaryInteger) {
  return 0;
}
void VELTRUM_CALL VB_swap(BinaryInteger, BinaryInteger) {}
// Leaves the target untouched whatever bit count is passed.
void VELTRUM_CALL VB_generatePrime(BinaryInteger, unsigned int) {}
void VELTRUM_CALL VB_nextPrime(BinaryInteger, BinaryInteger) {}
void VELTRUM_CALL VB_previousPrime(BinaryInteger, BinaryInteger) {}
}
