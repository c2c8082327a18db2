# Cross-build of the 64-bit Windows command line, taravel.exe and the 64-bit
# Veltrum.dll, with mingw-w64 (Debian's g++-mingw-w64-x86-64); the shared
# settings are toolchain-mingw.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARAVEL_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)

# ctest runs the .exe files through 64-bit Wine, started directly (the
# `wine` script goes through the 32-bit loader and start.exe, a process
# between the caller and the program that keeps signals from reaching it).
find_program(TARAVEL_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TARAVEL_WINE64 wine64)
if(TARAVEL_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARAVEL_WINE64})
endif()
