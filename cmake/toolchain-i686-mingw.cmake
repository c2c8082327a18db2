# Cross-build of the 32-bit Windows program with mingw-w64 (Debian's
# g++-mingw-w64-i686). The POSIX thread model gives std::thread and
# std::mutex (GoogleTest needs them); -static links the C++ runtime and
# winpthread into each .exe, so no runtime DLL has to travel with it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TARAVEL_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TARAVEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARAVEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARAVEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARAVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest (and gtest discovery) run the .exe files through Wine.
find_program(TARAVEL_WINE wine)
if(TARAVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARAVEL_WINE})
endif()
