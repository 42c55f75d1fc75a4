# cmake -DLIBRARY=<file> -DOUTPUT=<file> -P LibraryDependencies.cmake
#
# Writes the shared libraries LIBRARY needs (directly or through others) as
# C string literals, one a line, the most deeply needed first: an engine's
# loader opens them one by one in this order, so that each open maps few
# libraries and holds the dynamic loader's lock only that long. ldd lists a
# library's needs breadth first, so its list read backwards puts most
# libraries after those they need. The file is rewritten only when its text
# changes.

execute_process(COMMAND ldd ${LIBRARY} OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_QUIET)
set(names)
if(rc EQUAL 0)
  string(REPLACE "\n" ";" lines "${text}")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*([^ \t]+) => /[^ \t]+ \\(")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
list(REVERSE names)

get_filename_component(library_name ${LIBRARY} NAME)
set(body "// Generated from ${library_name} by cmake/LibraryDependencies.cmake.\n")
foreach(name ${names})
  string(APPEND body "\"${name}\",\n")
endforeach()

set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL body)
  file(WRITE ${OUTPUT} "${body}")
endif()
