#include "win32/rich_edit.h"

namespace win {

bool InitRichEdit() {
  static HMODULE module = ::LoadLibraryA("riched20.dll");
  return module != nullptr;
}

}  // namespace win
