# veltora_autogen_follows_sources(TARGET SOURCES)
# With Ninja, a target's moc step re-runs only when a file it scanned last
# time changes (its depfile); a new header that the globs pick up after a pull
# is not among those, so its moc code would be missing from the target and
# linking would fail on the header's signals. When the globbed list differs
# from the last configure, drop the moc step's stamp so the next build runs it.
function(veltora_autogen_follows_sources TARGET SOURCES)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${TARGET}_sources.txt)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL SOURCES)
    file(WRITE ${list_file} "${SOURCES}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_autogen/timestamp)
  endif()
endfunction()

# Precompiled headers: the Qt and standard headers nearly every file includes.
set(VELTORA_PCH_CORE <QObject> <QString> <QStringList> <QVariant> <QVariantMap> <QList>
    <QJsonObject> <QJsonArray> <QJsonValue> <QPointer> <QDebug>
    <functional> <memory> <vector> <algorithm>)
set(VELTORA_PCH_UI ${VELTORA_PCH_CORE} <QWidget> <QPainter> <QRectF> <QColor> <QFont> <QImage>)

# veltora_library(NAME DIRS d... [EXCLUDE f...] LIBS l... [PCH header... | PCH REUSE target])
# Builds a static library from every .cpp/.h below the given folders (relative
# to the source root). A folder set with no sources yet gives an interface
# library, so the tree builds while parts of it are still empty. PCH gives the
# library precompiled headers, or reuses another library's.
function(veltora_library NAME)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;LIBS;PCH" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  foreach(x ${A_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${x})
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${NAME} STATIC ${srcs})
    target_link_libraries(${NAME} PUBLIC ${A_LIBS})
    veltora_autogen_follows_sources(${NAME} "${srcs}")
    list(LENGTH A_PCH npch)
    if(NOT VELTORA_PCH)
    elseif(npch EQUAL 2 AND "${A_PCH}" MATCHES "^REUSE;")
      list(GET A_PCH 1 from)
      target_precompile_headers(${NAME} REUSE_FROM ${from})
    elseif(A_PCH)
      target_precompile_headers(${NAME} PRIVATE ${A_PCH})
    endif()
  else()
    add_library(${NAME} INTERFACE)
    target_link_libraries(${NAME} INTERFACE ${A_LIBS})
  endif()
endfunction()

# veltora_test(NAME LABEL label DIRS d... LIBS l...)
# One GoogleTest executable per suite folder; each test case becomes a CTest
# test carrying the label, discovered when the tests run.
include(GoogleTest)
function(veltora_test NAME)
  cmake_parse_arguments(A "" "LABEL;TIMEOUT" "DIRS;LIBS" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${NAME} ${srcs})
  veltora_autogen_follows_sources(${NAME} "${srcs}")
  target_link_libraries(${NAME} PRIVATE test_support ${A_LIBS})
  if(VELTORA_PCH)
    target_precompile_headers(${NAME} PRIVATE <gtest/gtest.h> ${VELTORA_PCH_UI})
  endif()
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# veltora_layer_check(LIB)
# Links every object of LIB (not only those something calls) against the
# libraries LIB declares, so that a use of a folder it may not use fails to
# link even where nothing calls that code yet.
function(veltora_layer_check LIB)
  if(NOT TARGET ${LIB})
    return()
  endif()
  get_target_property(type ${LIB} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  add_executable(${LIB}_layer_check ${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cpp)
  target_link_libraries(${LIB}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${LIB}>")
  target_link_options(${LIB}_layer_check PRIVATE -Wl,--no-undefined)
endfunction()
