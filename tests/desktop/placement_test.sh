#!/usr/bin/env bash
# Close and reopen lands the main window on the same pixels under a window manager, also after
# the user moved and sized it, and a window closed minimised opens minimised; the find dialog
# comes back at its place with its whole inner size, and its Replace button answers a click.
# Geometry is read once the window manager's framing has settled, never after a fixed pause.
# Usage: placement_test.sh PROGRAM MAKE-ITEMDB [FOLDER-FOR-SCREENSHOTS]
set -euo pipefail
desk_program=$1
make_itemdb=$2
shots=${3:-}
. "$(dirname "$0")/desktop_lib.sh"
desk_need Xvfb openbox xdotool wmctrl xwininfo xprop import compare
desk_start_x
"$make_itemdb" "$desk_tmp/work.mdb" >/dev/null

# With the database on the command line the start screen is skipped.
open_measure_close() {
  desk_start_app "$desk_tmp/work.mdb"
  geometry=$(desk_settled_geometry "$desk_win") || desk_fail "$1: the framing did not settle: $geometry"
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
moved=$(desk_settled_geometry "$desk_win") || desk_fail "the moved window did not settle: $moved"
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

# The find dialog (Ctrl+F): its inner size is 6105 x 2040 twips, 407 x 136 pixels, at its
# first opening (centred) and after every restart that places it where it was closed.
find_win=""
open_find() {
  xdotool windowactivate --sync "$desk_win" 2>/dev/null || true
  find_win=""
  for t in $(seq 150); do
    # Asked again every three seconds: a key that arrives while the window is not yet active
    # goes elsewhere.
    ((t % 30 == 1)) && xdotool key --clearmodifiers ctrl+f
    find_win=$(xdotool search --all --pid "$desk_app" --onlyvisible --name '^Finding$' 2>/dev/null | head -n1 || true)
    [ -n "$find_win" ] && break
    sleep 0.1
  done
  [ -n "$find_win" ] || desk_fail "Ctrl+F opened no find dialog"
  find_geometry=$(desk_settled_geometry "$find_win") || desk_fail "the find dialog did not settle: $find_geometry"
}

# With a text to find, a click on Replace shows the replace row (its label and box) above the
# options.
click_replace() {
  local before="$desk_tmp/find-before.png" after="$desk_tmp/find-after.png" changed
  xdotool windowactivate --sync "$find_win" 2>/dev/null || true
  xdotool type --clearmodifiers "text"
  # Taken before the click is sent, so before the program handles it; the typed keys reach
  # the program before the click.
  import -window "$find_win" "$before"
  # Replace: 4770, 1620, 1320 x 330 twips; its centre in pixels.
  xdotool mousemove --window "$find_win" 362 119 click 1
  # The replace row: 90, 450 to 4650, 765 twips.
  for _ in $(seq 50); do
    import -window "$find_win" "$after"
    changed=$(compare -metric AE -crop 304x21+6+30 "$before" "$after" null: 2>&1 || true)
    [ "${changed%% *}" -gt 100 ] 2>/dev/null && return 0
    sleep 0.1
  done
  desk_fail "a click on Replace showed no replace row ($changed pixels changed)"
}

desk_start_app "$desk_tmp/work.mdb"
open_find
echo "find dialog, first opening: $find_geometry"
first_find=$find_geometry
[[ $find_geometry == "client "*" 407 136, frame"* ]] || desk_fail "the find dialog opened at $find_geometry, not 407 x 136"
click_replace
desk_close_app
for run in 1 2 3; do
  desk_start_app "$desk_tmp/work.mdb"
  open_find
  echo "find dialog, restart $run: $find_geometry; stored: $(grep -h '^FindFormWindow' "$desk_tmp"/config/zav-items/*.ini | tr '\n' ' ')"
  [ "$find_geometry" = "$first_find" ] || desk_fail "restart $run placed the find dialog at $find_geometry, not at $first_find"
  click_replace
  [ -n "$shots" ] && [ "$run" = 3 ] && import -window root "$shots/find-dialog-after-three-restarts.png"
  desk_close_app
done
echo "placement kept over every restart"
