# Cross-build of the 32-bit Windows program with mingw-w64 (Debian's
# g++-mingw-w64-i686); the shared settings are toolchain-mingw.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARAVEL_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)

# ctest (and gtest discovery) run the .exe files through Wine.
find_program(TARAVEL_WINE wine)
if(TARAVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARAVEL_WINE})
endif()
