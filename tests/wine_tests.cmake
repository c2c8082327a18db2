# The tests run under Wine, all registered here (included by
# cmake/WindowsProgram.cmake, so paths are relative to the source root and
# the executables land in the Windows build folder, where ctest runs them
# through Wine): the GUI tests of win32/, window/ and largenum/, the listing
# file written through the dialog, and the binding of Veltrum.dll; beside
# them the programs that drive Taravel.exe for screenshots and for the
# check of the packaged zip. See tests/README.md.

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# A test program of dialogs: the GoogleTest main and helpers of tests/win32/,
# the given test files and the program's resources; each test a ctest of
# its own with the given limit (scaled by taravel_timeout).
function(taravel_dialog_tests name limit_seconds)
  add_executable(${name} tests/win32/gui_test_main.cpp tests/win32/gui_test_support.cpp ${ARGN}
    ${TARAVEL_RES_OBJ})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE taravel_win gtest version)
  target_link_options(${name} PRIVATE -Wl,--large-address-aware)
  taravel_timeout(limit ${limit_seconds})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${limit})
endfunction()

# The dialogs and controls. A dialog left open by a fault would wait for a
# user: the limit ends such a test.
taravel_dialog_tests(taravel_gui_tests 30
  tests/win32/dialog_layer_test.cpp
  tests/win32/number_edit_test.cpp
  tests/window/generator_dlg_test.cpp
  tests/window/resources_test.cpp
  tests/largenum/large_prime_dlg_test.cpp)
add_dependencies(taravel_gui_tests taravel_beside_program)

# The listing file written through the dialog: the whole range (a 2.2 GB
# file) takes far longer than any other test here (doc/performance-test-limits.md),
# so these tests run apart with a longer limit.
taravel_dialog_tests(taravel_listing_file_tests 240 tests/generate/listing_file_test.cpp)

# Drives the main dialog to a state worth a picture (scripts/screenshots.sh).
add_executable(taravel_screenshot WIN32 tests/window/screenshot_main.cpp ${TARAVEL_RES_OBJ})
target_link_libraries(taravel_screenshot PRIVATE taravel_win)
add_dependencies(taravel_screenshot taravel_beside_program)

# Drives the large-number window to a state worth a picture
# (scripts/screenshots-large.sh).
add_executable(taravel_large_screenshot WIN32 tests/largenum/large_prime_screenshot_main.cpp
  ${TARAVEL_RES_OBJ})
target_link_libraries(taravel_large_screenshot PRIVATE taravel_win)
add_dependencies(taravel_large_screenshot taravel_beside_program)

# Checks the unpacked Windows zip from outside: starts its Taravel.exe and
# drives it by window messages (scripts/test-packages.sh).
add_executable(taravel_package_check tests/package/package_check_main.cpp
  tests/win32/gui_test_support.cpp)
target_include_directories(taravel_package_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# A Veltrum.dll without VB_sub.
add_library(incomplete_veltrum SHARED tests/largenum/incomplete_veltrum.cpp
  tests/largenum/incomplete_veltrum.def)
target_include_directories(incomplete_veltrum PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_options(incomplete_veltrum PRIVATE -static)

add_executable(largenum_binding_tests tests/largenum/big_number_library_test.cpp)
target_link_libraries(largenum_binding_tests PRIVATE taravel_largenum gtest_main)
# The binding's tests in a folder of their own, and run from there, so that
# the Veltrum.dll beside Taravel.exe is not found where a test wants none.
set(TARAVEL_BINDING_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/largenum)
set_target_properties(largenum_binding_tests incomplete_veltrum PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${TARAVEL_BINDING_TEST_DIR})
# The real and the incomplete library beside the test, each in its own
# folder, so that neither sits in the test's own folder.
add_custom_command(TARGET largenum_binding_tests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:largenum_binding_tests>/veltrum-dll
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:veltrum>
          $<TARGET_FILE_DIR:largenum_binding_tests>/veltrum-dll/Veltrum.dll
  COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:largenum_binding_tests>/incomplete-dll
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:incomplete_veltrum>
          $<TARGET_FILE_DIR:largenum_binding_tests>/incomplete-dll/Veltrum.dll)
add_dependencies(largenum_binding_tests veltrum incomplete_veltrum)
taravel_timeout(binding_test_timeout 30)
gtest_discover_tests(largenum_binding_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${TARAVEL_BINDING_TEST_DIR} PROPERTIES TIMEOUT ${binding_test_timeout})
