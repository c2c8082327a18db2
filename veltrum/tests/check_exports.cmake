# Compares the dynamic symbols a shared library defines (nm -D --defined-only)
# with the export names listed in veltrum.def; fails naming every extra or
# missing one. Run as: cmake -DNM=nm -DLIBRARY=libveltrum.so -DDEF=veltrum.def -P
# For a DLL, its export table (objdump -p) instead:
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DLIBRARY=Veltrum.dll -DDEF=veltrum.def -P
file(STRINGS ${DEF} def_lines REGEX "^[ \t]+V[LDB]_")
set(expected)
foreach(line IN LISTS def_lines)
  string(REGEX MATCH "V[LDB]_[A-Za-z_]+" name "${line}")
  list(APPEND expected ${name})
endforeach()
list(LENGTH expected expected_count)
if(expected_count EQUAL 0)
  message(FATAL_ERROR "no export names found in ${DEF}")
endif()

set(actual)
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
  endif()
  # The names of "[Ordinal/Name Pointer] Table": one "\t[   N] Name" line each
  # (brackets swapped first: a CMake list does not split inside them).
  string(REPLACE "[" "<" listing "${listing}")
  string(REPLACE "]" ">" listing "${listing}")
  string(REGEX MATCH "<Ordinal/Name Pointer> Table\n(\t< *[0-9]+> [^\n]+\n)*" table "${listing}")
  string(REGEX MATCHALL "> [^\n]+" entries "${table}")
  if(entries)
    list(REMOVE_AT entries 0)  # "> Table"
  endif()
  foreach(entry IN LISTS entries)
    string(SUBSTRING "${entry}" 2 -1 name)
    list(APPEND actual ${name})
  endforeach()
  set(lines)
else()
  execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
endif()
foreach(line IN LISTS lines)
  # "address type name", or "type name" for absolute symbols without address.
  if(line MATCHES "([^ \t]+)[ \t]*$")
    set(name ${CMAKE_MATCH_1})
    # Version nodes of the linker (type A) name no code or data.
    if(NOT line MATCHES "[ \t]A[ \t]")
      list(APPEND actual ${name})
    endif()
  endif()
endforeach()

set(extra ${actual})
list(REMOVE_ITEM extra ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
if(extra OR missing)
  message(FATAL_ERROR "${LIBRARY}: extra exports: [${extra}]; missing exports: [${missing}]")
endif()
message(STATUS "${LIBRARY}: exactly the ${expected_count} exports of veltrum.def")
