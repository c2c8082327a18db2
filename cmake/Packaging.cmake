# What `cmake --install` puts where, and the packages CPack makes of it.
#
# Natively, three Debian packages, split as Debian splits a program and its
# library (scripts/package.sh makes them):
#   taravel         the command-line program, its manual page and the README
#   libveltrum6     libveltrum.so.6.0 and its soname link libveltrum.so.6
#   libveltrum-dev  veltrum.h, the link libveltrum.so and veltrum.pc
# The program carries the program's version (project(Taravel VERSION)), the
# two library packages the library's (the VERSION of the veltrum target).
# CPack runs once per version: plain `cpack` makes the program's package,
# `cpack -D TARAVEL_PACKAGES=veltrum` the library's two (cmake/CPackOptions.cmake).
# Dependencies come from dpkg-shlibdeps, and libveltrum-dev's on libveltrum6
# from the component graph.
#
# For Windows, two zips, each holding a single folder of its own:
#   Taravel-VERSION-win32.zip  the dialog program Taravel.exe, its 32-bit
#                              Veltrum.dll and Veltrum.chm side by side, as
#                              the program expects to find them;
#   Taravel-VERSION-win64.zip  the command line taravel.exe, the 64-bit
#                              Veltrum.dll with its import library and
#                              veltrum.h, for programs that link it.
# Each has the README and the licence. The whole tree is under the BSD
# 2-Clause licence (LICENSE); every package carries it.

set(TARAVEL_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(CPACK_PACKAGE_NAME taravel)
set(CPACK_PACKAGE_VENDOR "Taravel")
set(CPACK_PACKAGE_VERSION ${Taravel_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackOptions.cmake)

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  install(TARGETS taravel RUNTIME DESTINATION .)
  if(TARGET veltrum)
    install(TARGETS veltrum RUNTIME DESTINATION . ARCHIVE DESTINATION .)
    install(FILES veltrum/include/veltrum.h DESTINATION .)
  endif()
  install(FILES README.md DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Taravel-${Taravel_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(TARAVEL_VELTRUM_VERSION "")
elseif(WIN32)
  if(NOT TARGET taravel_windows)
    return()
  endif()
  # Installed as targets, so that CPack strips them; Veltrum.dll's import
  # library stays out of the zip.
  install(TARGETS taravel_windows RUNTIME DESTINATION .)
  if(TARGET veltrum)
    install(TARGETS veltrum RUNTIME DESTINATION .
      ARCHIVE DESTINATION lib COMPONENT veltrum_import_library EXCLUDE_FROM_ALL)
  endif()
  # The help file the build compiles beside the program (cmake/WindowsProgram.cmake).
  if(TARAVEL_CHMCMD)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Veltrum.chm DESTINATION .)
  endif()
  install(FILES README.md DESTINATION .)
  # LICENSE.txt: Windows opens a file without an extension with nothing.
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Taravel-${Taravel_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(TARAVEL_VELTRUM_VERSION "")
else()
  include(GNUInstallDirs)
  set(TARAVEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc)
  set(TARAVEL_MAINTAINER "Taravel maintainers <maintainers@users.noreply.c-seed-5e5e9333.example>")

  install(TARGETS taravel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT taravel)
  install(FILES README.md DESTINATION ${TARAVEL_DOC_DIR}/taravel COMPONENT taravel)

  # The manual page: help2man turns `taravel --help` and `--version` into the
  # page, so the option texts live only in the program; packaging/taravel.h2m
  # adds the name line, the exit status, the file format and examples.
  find_program(TARAVEL_HELP2MAN help2man)
  if(TARAVEL_HELP2MAN)
    set(TARAVEL_MAN_INCLUDE ${TARAVEL_PACKAGING_DIR}/taravel.h2m)
    add_custom_command(
      OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/taravel.1.gz
      COMMAND ${TARAVEL_HELP2MAN} --no-info --include=${TARAVEL_MAN_INCLUDE}
              --output=${CMAKE_CURRENT_BINARY_DIR}/taravel.1 $<TARGET_FILE:taravel>
      COMMAND gzip -9nf ${CMAKE_CURRENT_BINARY_DIR}/taravel.1
      DEPENDS taravel ${TARAVEL_MAN_INCLUDE}
      COMMENT "Writing the manual page taravel.1 with help2man"
      VERBATIM)
    add_custom_target(taravel_manpage ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/taravel.1.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/taravel.1.gz
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT taravel)
  else()
    message(STATUS "help2man not found: no manual page for taravel")
  endif()

  # Each Debian package's documentation folder holds the copyright notice
  # (the licence in Debian's machine-readable format) and a changelog whose entry carries that package's version.
  set(TARAVEL_VELTRUM_VERSION "")
  if(TARGET veltrum)
    get_target_property(TARAVEL_VELTRUM_VERSION veltrum VERSION)
  endif()
  string(TIMESTAMP TARAVEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(TARAVEL_DEB_PACKAGES taravel ${Taravel_VERSION})
  if(TARAVEL_VELTRUM_VERSION)
    list(APPEND TARAVEL_DEB_PACKAGES libveltrum6 ${TARAVEL_VELTRUM_VERSION}
      libveltrum-dev ${TARAVEL_VELTRUM_VERSION})
  endif()
  while(TARAVEL_DEB_PACKAGES)
    list(POP_FRONT TARAVEL_DEB_PACKAGES TARAVEL_CHANGELOG_PACKAGE TARAVEL_CHANGELOG_VERSION)
    set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog/${TARAVEL_CHANGELOG_PACKAGE}/changelog)
    configure_file(${TARAVEL_PACKAGING_DIR}/changelog.in ${changelog} @ONLY)
    add_custom_command(
      OUTPUT ${changelog}.gz
      COMMAND gzip -9nkf ${changelog}
      DEPENDS ${changelog}
      VERBATIM)
    list(APPEND TARAVEL_CHANGELOGS ${changelog}.gz)
    install(FILES ${changelog}.gz ${TARAVEL_PACKAGING_DIR}/copyright
      DESTINATION ${TARAVEL_DOC_DIR}/${TARAVEL_CHANGELOG_PACKAGE}
      COMPONENT ${TARAVEL_CHANGELOG_PACKAGE})
  endwhile()
  add_custom_target(taravel_changelogs ALL DEPENDS ${TARAVEL_CHANGELOGS})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARAVEL_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

  set(CPACK_DEBIAN_TARAVEL_PACKAGE_NAME taravel)
  set(CPACK_DEBIAN_TARAVEL_PACKAGE_SECTION math)
  set(CPACK_COMPONENT_TARAVEL_DESCRIPTION
    "count, list and factorize the primes of the 32-bit range
taravel counts the primes of a range [MIN, MAX] with 0 <= MIN <= MAX <=
4294967295 and shows the time it took and the exact size of their listing,
which it writes to a text file (the file of the Windows program Taravel,
with CR LF line ends) or to standard output. When MIN = MAX it factorizes
the number. Counts use look-up tables, Meissel's prime-counting formula and
a segmented wheel sieve.")

  set(CPACK_DEBIAN_LIBVELTRUM6_PACKAGE_NAME libveltrum6)
  set(CPACK_DEBIAN_LIBVELTRUM6_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_LIBVELTRUM6_PACKAGE_CONTROL_EXTRA ${TARAVEL_PACKAGING_DIR}/triggers)
  set(CPACK_COMPONENT_LIBVELTRUM6_DESCRIPTION
    "big integers and large primes (Veltrum) - shared library
Veltrum is the big-number library of the prime tool Taravel: signed
integers of any size behind opaque handles, their decimal text, random
primes of a given size and the next and previous prime of a number
(Baillie-PSW), through a plain C interface.
.
This package holds the shared library.")

  set(CPACK_DEBIAN_LIBVELTRUM-DEV_PACKAGE_NAME libveltrum-dev)
  set(CPACK_DEBIAN_LIBVELTRUM-DEV_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_LIBVELTRUM-DEV_DEPENDS libveltrum6)
  set(CPACK_COMPONENT_LIBVELTRUM-DEV_DESCRIPTION
    "big integers and large primes (Veltrum) - development files
Veltrum is the big-number library of the prime tool Taravel: signed
integers of any size behind opaque handles, their decimal text, random
primes of a given size and the next and previous prime of a number
(Baillie-PSW), through a plain C interface.
.
This package holds the header veltrum.h, the link libveltrum.so and the
pkg-config file veltrum.pc.")
endif()

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/CPackOptions.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/CPackOptions.cmake @ONLY)
include(CPack)
