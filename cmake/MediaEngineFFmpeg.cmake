# The FFmpeg the media engine links, as the interface target
# veltora_engine_ffmpeg:
# - the trimmed static build that scripts/ffmpeg-static leaves in its cache
#   folder (cmake/ffmpeg-static.conf says what it holds), linked into the
#   engine with its symbols kept inside it (a process that also maps Debian's
#   FFmpeg, such as a media test, sees no clash); VELTORA_FFMPEG_BUNDLED is ON;
# - else Debian's shared libraries (PkgConfig::FFMPEG), as every other target
#   that calls FFmpeg itself uses.
# -DVELTORA_SYSTEM_FFMPEG=ON takes Debian's even when the trimmed build is there.
option(VELTORA_SYSTEM_FFMPEG "Link the media engine with Debian's shared FFmpeg" OFF)

set(conf ${CMAKE_SOURCE_DIR}/cmake/ffmpeg-static.conf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${conf})
file(SHA256 ${conf} digest)
string(SUBSTRING ${digest} 0 16 digest)
file(STRINGS ${conf} version REGEX "^FFMPEG_VERSION=")
string(REGEX REPLACE "^FFMPEG_VERSION=" "" version "${version}")
# The same folder as the script's.
if(DEFINED ENV{VELTORA_FFMPEG_CACHE} AND NOT "$ENV{VELTORA_FFMPEG_CACHE}" STREQUAL "")
  set(cache $ENV{VELTORA_FFMPEG_CACHE})
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cache $ENV{XDG_CACHE_HOME}/veltora/ffmpeg)
else()
  set(cache $ENV{HOME}/.cache/veltora/ffmpeg)
endif()
set(dir ${cache}/${version}-${digest})

# Libraries in the order the linker needs them: each before those it uses.
set(ffmpeg_static_libraries avformat avcodec swscale swresample avutil)
set(VELTORA_FFMPEG_BUNDLED OFF)
if(NOT VELTORA_SYSTEM_FFMPEG AND EXISTS ${dir}/complete)
  set(VELTORA_FFMPEG_BUNDLED ON)
  set(archives)
  set(private)
  foreach(lib ${ffmpeg_static_libraries})
    if(NOT EXISTS ${dir}/lib/lib${lib}.a)
      set(VELTORA_FFMPEG_BUNDLED OFF)
    endif()
    list(APPEND archives ${dir}/lib/lib${lib}.a)
    # What each static library needs of the system (libx264, OpenSSL, libm):
    # its pkg-config file's link flags but for the FFmpeg libraries themselves.
    file(STRINGS ${dir}/lib/pkgconfig/lib${lib}.pc needs REGEX "^Libs(.private)?:")
    string(REPLACE ";" " " needs "${needs}")
    string(REGEX REPLACE "Libs(.private)?:" " " needs "${needs}")
    separate_arguments(needs UNIX_COMMAND "${needs}")
    list(FILTER needs EXCLUDE REGEX "^-L|^-l(avformat|avcodec|avutil|swscale|swresample)$")
    list(APPEND private ${needs})
  endforeach()
  list(REMOVE_DUPLICATES private)
endif()

add_library(veltora_engine_ffmpeg INTERFACE)
if(VELTORA_FFMPEG_BUNDLED)
  message(STATUS "Media engine: FFmpeg ${version} built for it, linked in (${dir})")
  target_include_directories(veltora_engine_ffmpeg SYSTEM INTERFACE ${dir}/include)
  target_link_libraries(veltora_engine_ffmpeg INTERFACE -Wl,--exclude-libs,ALL ${archives} ${private})
else()
  if(VELTORA_SYSTEM_FFMPEG)
    message(STATUS "Media engine: Debian's shared FFmpeg (VELTORA_SYSTEM_FFMPEG)")
  else()
    message(STATUS "Media engine: Debian's shared FFmpeg (no trimmed build at ${dir}; scripts/ffmpeg-static makes it)")
  endif()
  target_link_libraries(veltora_engine_ffmpeg INTERFACE PkgConfig::FFMPEG)
endif()
