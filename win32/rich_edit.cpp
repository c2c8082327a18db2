// Loads the rich edit library (riched20.dll) once, before any dialog
// template that holds a RichEdit20A control is created.
#include "win32/rich_edit.h"

namespace win {

bool InitRichEdit() {
  static HMODULE module = ::LoadLibraryA("riched20.dll");
  return module != nullptr;
}

}  // namespace win
