# Time limits of the tests. Every test has one, a few times its run on a
# busy two-core machine, so that a fault that makes a test loop (a prime
# search that never ends) fails it within seconds or minutes instead of
# ctest's default of 1500 s. The limits are those of the release build; the
# tests built with the sanitizers (TARAVEL_SANITIZE) run 2 to 10 times slower
# and get four times as long.
#
# On a slower machine multiply them all by a whole number:
#   cmake -B build -DTARAVEL_TEST_TIMEOUT_SCALE=4
# or set the environment variable of that name when cmake runs (as
# scripts/test.sh does), which replaces the cached value.
# (ctest --timeout does not help: it only sets the limit of tests without one.)

set(TARAVEL_TEST_TIMEOUT_SCALE 1 CACHE STRING
  "Whole number by which every test's time limit is multiplied (slow machines: 2, 4, ...)")
if(DEFINED ENV{TARAVEL_TEST_TIMEOUT_SCALE})
  set(TARAVEL_TEST_TIMEOUT_SCALE "$ENV{TARAVEL_TEST_TIMEOUT_SCALE}" CACHE STRING
    "Whole number by which every test's time limit is multiplied (slow machines: 2, 4, ...)" FORCE)
endif()
if(NOT TARAVEL_TEST_TIMEOUT_SCALE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "TARAVEL_TEST_TIMEOUT_SCALE must be a whole number of 1 or more, "
    "not \"${TARAVEL_TEST_TIMEOUT_SCALE}\"")
endif()

# taravel_timeout(<variable> <seconds>): the limit of <seconds>, scaled.
function(taravel_timeout variable seconds)
  set(sanitizers 1)
  if(TARAVEL_SANITIZE)
    set(sanitizers 4)
  endif()
  math(EXPR scaled "${seconds} * ${TARAVEL_TEST_TIMEOUT_SCALE} * ${sanitizers}")
  set(${variable} ${scaled} PARENT_SCOPE)
endfunction()

# taravel_slow_test_timeouts(<test> <seconds> [<test> <seconds>]...): longer
# limits for the named tests of this directory. Tests found by
# gtest_discover_tests exist only once ctest has listed them, so the limits
# go into a script that ctest runs after that listing; call this after the
# directory's last gtest_discover_tests.
function(taravel_slow_test_timeouts)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/slow_test_timeouts.cmake")
  set(content "# The time limits of this directory's slowest tests (veltrum/cmake/TestTimeouts.cmake).\n")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name seconds)
    taravel_timeout(limit ${seconds})
    string(APPEND content "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${limit})\n")
  endwhile()
  file(WRITE "${script}" "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
