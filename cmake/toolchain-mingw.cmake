# What the two mingw-w64 cross-builds share (toolchain-i686-mingw.cmake for
# the 32-bit dialog program, toolchain-x86_64-mingw.cmake for the 64-bit
# command line): the compilers of TARAVEL_MINGW_PREFIX in the POSIX thread
# model, which gives std::thread and std::mutex (GoogleTest needs them), and
# -static, which links the C++ runtime and winpthread into each .exe, so no
# runtime DLL has to travel with it.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TARAVEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARAVEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARAVEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARAVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
