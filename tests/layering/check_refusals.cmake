# Runs check_includes.cmake on small source trees written into WORK and fails unless it
# passes the sound trees and refuses each bad one, naming the include it refuses.
# Run as: cmake -DCHECK=<check_includes.cmake> -DWORK=<scratch folder> -P check_refusals.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "CHECK and WORK must be set")
endif()

# Every tree holds these sound files; a case adds or replaces one file.
set(base_files
  "platform/error.h|#pragma once"
  "platform/dao/dao.h|#include \"platform/error.h\""
  "platform/gui/gui.h|#include <platform/error.h>"
  "platform/sys/app.h|#include \"platform/error.h\""
  "platform/gui/pacing.cpp|#include \"platform/sys/app.h\"\n#include \"../sys/app.h\""
  "core/globals.h|#include \"platform/dao/dao.h\"\n#include \"platform/gui/gui.h\""
  "core/globals.cpp|#include \"globals.h\"\n#include <QString>"
  "editor/translate.h|#include \"core/globals.h\""
  "exchange/formats/formats.h|#include \"core/globals.h\""
  "exchange/show_items.h|#include \"exchange/formats/formats.h\""
  "app/main.cpp|#include <editor/translate.h>\n#include \"exchange/show_items.h\""
  "zav02/zav02.cpp|#include <cstring>")

# name | expected: "pass" or the text the refusal must contain | path | file text
set(cases
  "sound|pass||"
  "quoted_upward|core/globals.cpp: #include \"editor/translate.h\"|core/globals.cpp|#include \"editor/translate.h\""
  "angle_upward|core/globals.cpp: #include <editor/translate.h>|core/globals.cpp|#include <editor/translate.h>"
  "angle_upward_spaced|core/globals.cpp: #include <editor/translate.h>|core/globals.cpp|  #  include <editor/translate.h> // the window"
  "relative_upward|core/globals.cpp: #include \"../editor/translate.h\"|core/globals.cpp|#include \"../editor/translate.h\""
  "editor_to_exchange|editor/translate.h: #include <exchange/show_items.h>|editor/translate.h|#include <exchange/show_items.h>"
  "formats_to_exchange|exchange/formats/formats.h: #include \"exchange/show_items.h\"|exchange/formats/formats.h|#include \"exchange/show_items.h\""
  "platform_base_to_dao|platform/error.h: #include \"platform/dao/dao.h\"|platform/error.h|#include \"platform/dao/dao.h\""
  "dao_to_gui|platform/dao/dao.h: #include <platform/gui/gui.h>|platform/dao/dao.h|#include <platform/gui/gui.h>"
  "gui_to_core|platform/gui/gui.h: #include \"core/globals.h\"|platform/gui/gui.h|#include \"core/globals.h\""
  "zav02_includes_platform|zav02/zav02.cpp: #include \"platform/error.h\"|zav02/zav02.cpp|#include \"platform/error.h\""
  "core_includes_zav02|core/globals.cpp: #include <zav02/zav02.h>|core/globals.cpp|#include <zav02/zav02.h>"
  "dotdot_from_root|core/globals.cpp: #include \"platform/../editor/translate.h\"|core/globals.cpp|#include \"platform/../editor/translate.h\""
  "dotdot_from_root_own_layer|core/globals.cpp: #include \"core/../editor/translate.h\"|core/globals.cpp|#include \"core/../editor/translate.h\""
  "dotdot_angle|core/globals.cpp: #include <core/../editor/translate.h>|core/globals.cpp|#include <core/../editor/translate.h>"
  "dot_angle|core/globals.cpp: #include <./editor/translate.h>|core/globals.cpp|#include <./editor/translate.h>"
  "dotdot_formats_to_exchange|exchange/formats/formats.h: #include \"exchange/formats/../translate_options.h\"|exchange/formats/formats.h|#include \"exchange/formats/../translate_options.h\""
  "formats_to_gui|exchange/formats/formats.h: #include \"platform/gui/gui.h\"|exchange/formats/formats.h|#include \"platform/gui/gui.h\""
  "formats_to_gui_angle|exchange/formats/formats.h: #include <platform/gui/pointer.h>|exchange/formats/formats.h|#include <platform/gui/pointer.h>"
  "formats_to_gui_relative|exchange/formats/formats.h: #include \"../../platform/gui/gui.h\"|exchange/formats/formats.h|#include \"../../platform/gui/gui.h\""
  "gui_to_other_sys|platform/gui/gui.h: #include \"platform/sys/settings.h\"|platform/gui/gui.h|#include \"platform/sys/settings.h\""
  "gui_to_sys_dotdot|platform/gui/gui.h: #include <platform/sys/../sys/textfile.h>|platform/gui/gui.h|#include <platform/sys/../sys/textfile.h>"
  "nothing_to_check|nothing was checked|EMPTY|")

set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 expected)
  list(LENGTH fields count)
  set(path "")
  set(text "")
  if(count GREATER 2)
    list(GET fields 2 path)
  endif()
  if(count GREATER 3)
    list(GET fields 3 text)
  endif()

  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}")
  if(path STREQUAL "EMPTY")
    # Sources without a single include of ours.
    file(WRITE "${tree}/core/globals.cpp" "#include <QString>\n")
  else()
    foreach(base IN LISTS base_files)
      string(FIND "${base}" "|" bar)
      string(SUBSTRING "${base}" 0 ${bar} base_path)
      math(EXPR from "${bar} + 1")
      string(SUBSTRING "${base}" ${from} -1 base_text)
      string(REPLACE "\\n" "\n" base_text "${base_text}")
      file(WRITE "${tree}/${base_path}" "${base_text}\n")
    endforeach()
    if(NOT path STREQUAL "")
      file(WRITE "${tree}/${path}" "${text}\n")
    endif()
  endif()

  execute_process(COMMAND "${CMAKE_COMMAND}" "-DSRC=${tree}" -P "${CHECK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")
  if(expected STREQUAL "pass")
    if(NOT rc EQUAL 0)
      list(APPEND failures "${name}: refused a sound tree: ${said}")
    endif()
  elseif(rc EQUAL 0)
    list(APPEND failures "${name}: passed, should refuse (${expected})")
  else()
    string(FIND "${said}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: refused without naming (${expected}): ${said}")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The layering check judged wrongly:\n  ${text}")
endif()
message(STATUS "The layering check passes the sound tree and refuses every bad one")
