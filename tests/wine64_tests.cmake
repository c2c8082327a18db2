# The tests run under 64-bit Wine, all registered here (included by the
# 64-bit Windows build, so paths are relative to the source root; ctest runs
# the executables through wine64, CMAKE_CROSSCOMPILING_EMULATOR): the
# Windows command line's own parts, tests/windows/ (the console's control
# events delivered to a running taravel.exe as the system delivers them, the
# hidden temporary file), and the 64-bit Veltrum.dll's exports. The
# command-line tests proper run from the native build against this
# taravel.exe (tests/CMakeLists.txt, label windows). See tests/README.md.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

add_executable(windows_cli_parts_tests tests/windows/console_events_test.cpp
  tests/windows/hidden_temporary_file_test.cpp)
target_link_libraries(windows_cli_parts_tests PRIVATE taravel_core gtest_main)
target_include_directories(windows_cli_parts_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(windows_cli_parts_tests PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
add_dependencies(windows_cli_parts_tests taravel)
# (The tests look for taravel.exe beside themselves: both are built in the
# build folder's top.)
taravel_timeout(windows_parts_timeout 60)
gtest_discover_tests(windows_cli_parts_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT ${windows_parts_timeout})

# The 64-bit Veltrum.dll exports exactly the names of veltrum.def, as the
# 32-bit one and libveltrum.so do.
if(TARGET veltrum AND CMAKE_OBJDUMP)
  add_test(NAME veltrum.ExportsAreExactlyTheInterface.Veltrum64
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:veltrum>
      -DDEF=${PROJECT_SOURCE_DIR}/veltrum/veltrum.def
      -P ${PROJECT_SOURCE_DIR}/veltrum/tests/check_exports.cmake)
endif()
