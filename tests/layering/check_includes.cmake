# Fails when an include in the source tree points up or across the layers:
#   platform  <-  platform/dao, platform/gui, platform/sys, platform/printer
#             <-  core  <-  editor, exchange  <-  app
# Both forms count: #include "..." (from the source folder or from the including file's
# folder) and #include <...> whose path starts with one of our folders. Every path is
# normalised before it is judged ("platform/../editor/translate.h" is editor's), so no "." or
# ".." step talks the check round. platform's sub-libraries link only platform's base, so
# they never include each other, but for the one link their CMake files make: gui paces its
# repaints by the tick counter of sys (platform/sys/app.h, no other sys header); editor and
# exchange never include each other, and the window-free file formats (exchange/formats)
# include nothing of the rest of exchange and nothing of platform/gui. zav02 is loaded at run
# time from the program folder: it includes nothing of ours and nothing includes it.
# Fails as well when no include between layers was found at all (a wrong source folder).
# Run as: cmake -DSRC=<source folder> -P check_includes.cmake

if(NOT SRC)
  message(FATAL_ERROR "SRC is not set")
endif()
if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "SRC is no folder: ${SRC}")
endif()

# The layer of a path relative to SRC, and its rank; empty when the path is in no layer.
# zav02 has no rank: it stands beside everything.
function(layer_of path out_layer out_rank)
  set(layer "")
  set(rank "")
  if(path MATCHES "^platform/(dao|gui|sys|printer)/")
    set(layer "platform_${CMAKE_MATCH_1}")
    set(rank 1)
  elseif(path MATCHES "^platform/")
    set(layer platform)
    set(rank 0)
  elseif(path MATCHES "^zav02/")
    set(layer zav02)
  elseif(path MATCHES "^core/")
    set(layer core)
    set(rank 2)
  elseif(path MATCHES "^editor/")
    set(layer editor)
    set(rank 3)
  elseif(path MATCHES "^exchange/formats/")
    set(layer exchange_formats)
    set(rank 3)
  elseif(path MATCHES "^exchange/")
    set(layer exchange)
    set(rank 3)
  elseif(path MATCHES "^app/")
    set(layer app)
    set(rank 4)
  endif()
  set(${out_layer} "${layer}" PARENT_SCOPE)
  set(${out_rank} "${rank}" PARENT_SCOPE)
endfunction()

set(include_line "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.hpp" "${SRC}/*.cpp" "${SRC}/*.c")
set(violations "")
set(checked 0)
foreach(file IN LISTS files)
  layer_of("${file}" from from_rank)
  if(from STREQUAL "")
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${SRC}/${file}" lines REGEX "${include_line}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${include_line}")
      continue()
    endif()
    set(form "${CMAKE_MATCH_1}")
    set(target "${CMAKE_MATCH_2}")
    if(form STREQUAL "<")
      set(shown "<${target}>")
    else()
      set(shown "\"${target}\"")
      # Written from the including file's folder when the compiler finds it there (it looks
      # there first), otherwise from the source folder ("core/x.h").
      if(EXISTS "${SRC}/${dir}/${target}" AND NOT "${dir}" STREQUAL "")
        set(target "${dir}/${target}")
      endif()
    endif()
    # "a/../b" is "b", "./a" is "a": judged by the folder the path ends in. A path that leaves
    # the source folder is nobody's.
    cmake_path(SET target NORMALIZE "${target}")
    # An angle-bracket path outside our folders is a library's (<QString>, <sqlite3.h>).
    layer_of("${target}" to to_rank)
    if(to STREQUAL "")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    set(bad FALSE)
    if(from STREQUAL to)
      # Within one layer.
    elseif(from STREQUAL "zav02" OR to STREQUAL "zav02")
      set(bad TRUE)
    elseif(to_rank GREATER from_rank)
      set(bad TRUE)
    elseif(from STREQUAL "exchange_formats" AND to STREQUAL "platform_gui")
      # The file formats show no window.
      set(bad TRUE)
    elseif(to_rank EQUAL from_rank)
      # Side by side on one layer: only exchange may use its own file formats, and gui the
      # tick counter of sys.
      if(NOT (from STREQUAL "exchange" AND to STREQUAL "exchange_formats") AND
         NOT (from STREQUAL "platform_gui" AND target STREQUAL "platform/sys/app.h"))
        set(bad TRUE)
      endif()
    endif()
    if(bad)
      list(APPEND violations "${file}: #include ${shown} (${from} may not include ${to})")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that point up or across the layers:\n  ${text}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "No include between our folders found under ${SRC}: nothing was checked")
endif()
message(STATUS "${checked} includes between layers, all pointing down")
