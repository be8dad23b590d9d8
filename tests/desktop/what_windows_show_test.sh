#!/usr/bin/env bash
# The windows' widgets against their controls (test_app's WhatTheWindowsShow) on a real X
# server with a window manager, where windows are framed, mapped and exposed as on a desktop.
# Usage: what_windows_show_test.sh TEST_APP
set -euo pipefail
test_app=$1
. "$(dirname "$0")/desktop_lib.sh"
desk_need Xvfb openbox wmctrl xdpyinfo
desk_start_x
# Under the sanitizers the test program's exit code counts, and the X platform's session bus
# client leaks a buffer of its own.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_system_libraries.supp"
QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$desk_tmp/config" "$test_app" --gtest_filter='Interface/WhatTheWindowsShow.*' \
  >"$desk_tmp/test.log" 2>&1 || { cat "$desk_tmp/test.log"; desk_fail "the windows show other texts than their controls"; }
grep -E '^\[  PASSED  \]|^\[       OK \]' "$desk_tmp/test.log"
grep -q '^\[  PASSED  \] 2 tests' "$desk_tmp/test.log" || { cat "$desk_tmp/test.log"; desk_fail "not both languages ran"; }
