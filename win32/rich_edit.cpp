// Loads the rich edit library (riched20.dll) once, before any dialog
// template that holds a RichEdit20A control is created.
#include "win32/rich_edit.h"

#include <cstring>

namespace win {

bool InitRichEdit() {
  static HMODULE module = ::LoadLibraryA("riched20.dll");
  return module != nullptr;
}

LOGFONTA LogFontOfFormat(const CHARFORMATA& format, HDC dc) {
  LOGFONTA font{};
  font.lfHeight = -static_cast<LONG>(format.yHeight * ::GetDeviceCaps(dc, LOGPIXELSY) / 1440);
  font.lfWeight = (format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (format.dwEffects & CFE_ITALIC) ? TRUE : FALSE;
  font.lfUnderline = (format.dwEffects & CFE_UNDERLINE) ? TRUE : FALSE;
  font.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) ? TRUE : FALSE;
  font.lfCharSet = format.bCharSet;
  font.lfPitchAndFamily = format.bPitchAndFamily;
  std::memcpy(font.lfFaceName, format.szFaceName, sizeof font.lfFaceName);
  font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return font;
}

}  // namespace win
