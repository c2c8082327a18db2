# The Windows program Taravel.exe (32-bit, cross-built with mingw-w64), its
# resources, and its GUI tests, which ctest runs through Wine.

# Resources: compiled by windres outside the C++ flags (the project's
# warning options mean nothing to windres). The Chinese templates come from a
# code page 936 file that says so with #pragma code_page(936).
# The version block's numbers come from project(Taravel VERSION ...) through a
# generated header.
set(TARAVEL_RES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/res)
set(TARAVEL_RES_OBJ ${CMAKE_CURRENT_BINARY_DIR}/taravel_res.o)
set(TARAVEL_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${TARAVEL_RES_DIR}/taravel_version.h.in ${TARAVEL_GENERATED_DIR}/taravel_version.h
  @ONLY)
add_custom_command(
  OUTPUT ${TARAVEL_RES_OBJ}
  COMMAND ${CMAKE_RC_COMPILER} -I ${TARAVEL_RES_DIR} -I ${TARAVEL_GENERATED_DIR} -O coff
          -i ${TARAVEL_RES_DIR}/taravel.rc -o ${TARAVEL_RES_OBJ}
  DEPENDS ${TARAVEL_RES_DIR}/taravel.rc ${TARAVEL_RES_DIR}/taravel_zh.rc
          ${TARAVEL_RES_DIR}/taravel_dialogs.rc ${TARAVEL_RES_DIR}/resource.h
          ${TARAVEL_RES_DIR}/taravel.ico ${TARAVEL_RES_DIR}/taravel.manifest
          ${TARAVEL_GENERATED_DIR}/taravel_version.h
  COMMENT "Compiling the resources of Taravel.exe"
  VERBATIM)
set_source_files_properties(${TARAVEL_RES_OBJ} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)

# The dialog layer with the controls both windows share (the number edit
# control, the help loader), and the dialogs of the program.
add_library(taravel_win STATIC
  win32/app.cpp
  win32/dialog.cpp
  win32/help_loader.cpp
  win32/number_edit.cpp
  win32/rich_edit.cpp
  win32/tool_tip.cpp
  win32/window.cpp
  window/left_window_fill.cpp
  window/generator_dlg.cpp
  window/generator_app.cpp
  largenum/large_prime_dlg.cpp
)
target_compile_definitions(taravel_win PUBLIC WINVER=0x0501 _WIN32_WINNT=0x0501 _WIN32_IE=0x0600)
target_link_libraries(taravel_win PUBLIC taravel_core taravel_largenum comctl32 comdlg32 gdi32
  user32 advapi32)

# Veltrum.dll and its help file Veltrum.chm beside Taravel.exe (and the GUI
# tests), where the program finds them. The help is compiled from HTML with
# chmcmd (Free Pascal's CHM compiler); without chmcmd there is no help file
# and F1 in the large-number window does nothing.
set(TARAVEL_BESIDE_PROGRAM)
if(TARGET veltrum)
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Veltrum.dll
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:veltrum> ${CMAKE_CURRENT_BINARY_DIR}/Veltrum.dll
    DEPENDS veltrum
    COMMENT "Veltrum.dll beside Taravel.exe"
    VERBATIM)
  list(APPEND TARAVEL_BESIDE_PROGRAM ${CMAKE_CURRENT_BINARY_DIR}/Veltrum.dll)
endif()
find_program(TARAVEL_CHMCMD chmcmd)
if(TARAVEL_CHMCMD)
  set(TARAVEL_HELP_DIR ${CMAKE_CURRENT_SOURCE_DIR}/largenum/help)
  set(TARAVEL_HELP_SOURCES ${TARAVEL_HELP_DIR}/veltrum.hhp ${TARAVEL_HELP_DIR}/large_number_window.htm)
  # chmcmd writes next to the project file: compile a copy in the build tree.
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Veltrum.chm
    COMMAND ${CMAKE_COMMAND} -E copy ${TARAVEL_HELP_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/help
    COMMAND ${TARAVEL_CHMCMD} --no-html-scan veltrum.hhp
    COMMAND ${CMAKE_COMMAND} -E copy Veltrum.chm ${CMAKE_CURRENT_BINARY_DIR}/Veltrum.chm
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/help
    DEPENDS ${TARAVEL_HELP_SOURCES}
    COMMENT "Compiling the help file Veltrum.chm"
    VERBATIM)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/help)
  list(APPEND TARAVEL_BESIDE_PROGRAM ${CMAKE_CURRENT_BINARY_DIR}/Veltrum.chm)
endif()
add_custom_target(taravel_beside_program ALL DEPENDS ${TARAVEL_BESIDE_PROGRAM})

add_executable(taravel_windows WIN32 window/win_main.cpp ${TARAVEL_RES_OBJ})
set_target_properties(taravel_windows PROPERTIES OUTPUT_NAME Taravel)
target_link_libraries(taravel_windows PRIVATE taravel_win)
add_dependencies(taravel_windows taravel_beside_program)
# 4 GB of address space instead of 2 GB for the listings.
target_link_options(taravel_windows PRIVATE -Wl,--large-address-aware)

# The binding of Veltrum.dll (the large-number window's side of the library).
add_subdirectory(largenum)

# Every test run under Wine, and the programs that drive the Windows program
# for screenshots and the package check: tests/wine_tests.cmake.
if(TARAVEL_BUILD_TESTS)
  include(${CMAKE_CURRENT_SOURCE_DIR}/tests/wine_tests.cmake)
endif()

# Fills the left window of a Taravel.exe with listings and reports times and
# memory (bench/run-left-window-bench.sh); built only when asked for.
add_executable(taravel_left_window_bench EXCLUDE_FROM_ALL bench/left_window_bench.cpp)
target_include_directories(taravel_left_window_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(taravel_left_window_bench PRIVATE psapi)
target_link_options(taravel_left_window_bench PRIVATE -Wl,--large-address-aware)
