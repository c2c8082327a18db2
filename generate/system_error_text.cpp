// SystemErrorText on each system (see system_error_text.h).
#include "generate/system_error_text.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <cstring>
#else
#include <string.h>
#endif

namespace taravel {

#ifdef _WIN32
const char* SystemErrorText(int error) {
  static char text[256];
  // When the system has no text for the number (FormatMessageA returns 0), the number itself is
  // written instead, as in "error 5".
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(error), 0, text, sizeof text, nullptr) == 0)
    std::snprintf(text, sizeof text, "error %d", error);
  // Strips every trailing CR and LF, walking back from the end and stopping at the buffer's start,
  // so an empty text stays empty.
  for (char* end = text + std::strlen(text); end != text && (end[-1] == '\n' || end[-1] == '\r');)
    *--end = '\0';
  return text;
}
#else
const char* SystemErrorText(int error) {
  return strerror(error);
}
#endif

}  // namespace taravel
