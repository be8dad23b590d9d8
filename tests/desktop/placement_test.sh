#!/usr/bin/env bash
# Close and reopen lands the main window on the same pixels under a window manager, also after
# the user moved and sized it, and a window closed minimised opens minimised.
# Usage: placement_test.sh PROGRAM MAKE-ITEMDB
set -euo pipefail
desk_program=$1
make_itemdb=$2
. "$(dirname "$0")/desktop_lib.sh"
desk_need Xvfb openbox xdotool wmctrl xwininfo xprop
desk_start_x
"$make_itemdb" "$desk_tmp/work.mdb" >/dev/null

# With the database on the command line the start screen is skipped.
open_measure_close() {
  desk_start_app "$desk_tmp/work.mdb"
  sleep 0.5 # let the window manager settle what it does after mapping
  geometry=$(desk_geometry)
  desk_close_app
  echo "$1: $geometry; stored: $(stored)"
}

# The placement the program wrote at closing, in twips.
stored() {
  grep -h '^MainFormWindow' "$desk_tmp"/config/zav-items/*.ini 2>/dev/null | sed 's/^MainFormWindow//' | tr '\n' ' '
}

# The first start centres the window; a window that reaches the screen's edge has a Left or
# Top of 0 stored, which is not applied, so the placement to keep is the second start's.
open_measure_close "first start"
open_measure_close "start 2"
second=$geometry
for run in 3 4 5; do
  open_measure_close "start $run"
  [ "$geometry" = "$second" ] || desk_fail "start $run placed the window at $geometry, not at $second"
done

# The user moves and sizes the window; the next starts come back to that place and size.
desk_start_app "$desk_tmp/work.mdb"
xdotool windowsize --sync "$desk_win" 700 520
xdotool windowmove --sync "$desk_win" 137 91
sleep 0.5
moved=$(desk_geometry)
echo "moved by the user: $moved"
desk_close_app
for run in 1 2 3; do
  open_measure_close "after the move, start $run"
  [ "$geometry" = "$moved" ] || desk_fail "the window came back at $geometry, not at $moved"
done

# Closed while minimised: opens minimised.
desk_start_app "$desk_tmp/work.mdb"
xdotool windowminimize --sync "$desk_win"
desk_close_app
echo "closed minimised; stored: $(stored)"
desk_hidden=1 desk_start_app "$desk_tmp/work.mdb"
desk_until 30 sh -c "xprop -id $desk_win WM_STATE | grep -q Iconic" ||
  desk_fail "the window closed minimised opened as: $(xprop -id "$desk_win" WM_STATE _NET_WM_STATE)"
echo "closed minimised: opens $(xprop -id "$desk_win" WM_STATE | grep 'window state')"
desk_close_app
echo "placement kept over every restart"
