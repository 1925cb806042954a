# Run after a lean module is linked (cmake -DMAP=<linker map> -P ...): fails
# when the map holds a static constructor or destructor, or an entry of the C
# run time's initialiser tables. A lean module has no start-up code, so such a
# section would be linked in and never run.

file(STRINGS ${MAP} lines REGEX "^ \\.(ctors|dtors|init_array|fini_array|CRT\\$X[CIPT])")
set(found "")
foreach(line IN LISTS lines)
  # An input-section line names the section, its address, its size and the
  # object file; an empty one (size 0x0) holds nothing.
  if(line MATCHES "^ (\\.[^ ]+) +0x[0-9a-f]+ +0x([0-9a-f]+) +(.+)$" AND NOT CMAKE_MATCH_2 MATCHES "^0+$")
    string(APPEND found "\n  ${CMAKE_MATCH_1} in ${CMAKE_MATCH_3}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${MAP}: static initialisation that no start-up code would run:${found}\n"
                      "Make the static constant-initialised (__constinit) and trivially destructible.")
endif()
