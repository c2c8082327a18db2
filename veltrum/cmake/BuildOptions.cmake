# The language level and the build options that the program and Veltrum share:
# included by the top CMakeLists.txt, and by veltrum/CMakeLists.txt when the
# library is built on its own (cmake -S veltrum). It lives in the library's
# tree so that a build of the library alone finds it.
#
#   TARAVEL_WERROR       warnings are errors
#   TARAVEL_SANITIZE     AddressSanitizer and UndefinedBehaviorSanitizer
#   TARAVEL_BUILD_TESTS  the tests (and ctest)
#   TARAVEL_BUILD_BENCH  the benchmarks
include_guard(GLOBAL)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

option(TARAVEL_WERROR "Treat warnings as errors" OFF)
option(TARAVEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TARAVEL_BUILD_TESTS "Build the tests" ON)
option(TARAVEL_BUILD_BENCH "Build the benchmarks" OFF)

add_compile_options(-Wall -Wextra)
if(TARAVEL_WERROR)
  add_compile_options(-Werror)
endif()
if(TARAVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TARAVEL_BUILD_TESTS)
  enable_testing()
endif()
