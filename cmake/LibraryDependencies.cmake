# cmake -DLIBRARY=<file> -DOUTPUT=<file> [-DOBJDUMP=<objdump>] -P LibraryDependencies.cmake
#
# Writes the shared libraries LIBRARY needs (directly or through others) as
# C string literals, one a line, each after every library it needs itself:
# an engine's loader opens them one by one in this order, so that each open
# maps one library and holds the dynamic loader's lock only that long.
# ldd says where each library is; each library's own needs (its DT_NEEDED
# entries) give the order. The file is rewritten only when its text changes.

cmake_minimum_required(VERSION 3.25)

if(NOT OBJDUMP)
  set(OBJDUMP objdump)
endif()

# Where the loader finds each library LIBRARY needs.
execute_process(COMMAND ldd ${LIBRARY} OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_QUIET)
set(known)
if(rc EQUAL 0)
  string(REPLACE "\n" ";" lines "${text}")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*([^ \t]+) => (/[^ \t]+) \\(")
      list(APPEND known ${CMAKE_MATCH_1})
      set(path_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
endif()

# The names a file needs directly.
function(direct_needs file out)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE dump_rc ERROR_QUIET)
  set(names)
  if(dump_rc EQUAL 0)
    string(REGEX MATCHALL "NEEDED +[^ \t\n]+" entries "${dump}")
    foreach(entry ${entries})
      string(REGEX REPLACE "NEEDED +" "" name "${entry}")
      list(APPEND names ${name})
    endforeach()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Depth first: a library goes into the list after everything it needs.
set_property(GLOBAL PROPERTY ordered_libraries "")
function(visit name)
  get_property(ordered GLOBAL PROPERTY ordered_libraries)
  get_property(seen GLOBAL PROPERTY seen_${name} SET)
  if(seen OR NOT DEFINED path_${name})
    return()
  endif()
  set_property(GLOBAL PROPERTY seen_${name} 1)
  direct_needs(${path_${name}} below)
  foreach(next ${below})
    visit(${next})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ordered_libraries ${name})
endfunction()

direct_needs(${LIBRARY} top)
foreach(name ${top})
  visit(${name})
endforeach()
get_property(ordered GLOBAL PROPERTY ordered_libraries)
# Anything ldd named that the walk did not reach goes last.
foreach(name ${known})
  if(NOT name IN_LIST ordered)
    list(APPEND ordered ${name})
  endif()
endforeach()

get_filename_component(library_name ${LIBRARY} NAME)
set(body "// Generated from ${library_name} by cmake/LibraryDependencies.cmake.\n")
foreach(name ${ordered})
  string(APPEND body "\"${name}\",\n")
endforeach()

# Written only when the text differs from the file's.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${body}" @ONLY)
