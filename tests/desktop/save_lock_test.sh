#!/usr/bin/env bash
# A save waits for one busy timeout at most, whichever file another process holds locked: with
# the work database locked, its message comes within the timeout and the file stays exactly as
# it was until a later save writes the row; with the program's own TranslateItems.mdb locked,
# the row is saved within the timeout and nothing is asked. The lock is held longer than the
# timeout (5 s), so that a save that waited for it would show.
# Usage: save_lock_test.sh PROGRAM MAKE-ITEMDB
set -euo pipefail
desk_program=$1
make_itemdb=$2
. "$(dirname "$0")/desktop_lib.sh"
desk_need Xvfb openbox xdotool wmctrl sqlite3
desk_start_x

lock_seconds=12   # the program's busy timeout is 5 s
limit_ms=10000    # the timeout and room for a loaded machine; well under the lock

# desktop_lib.sh runs a copy of the program folder; the rounds lock its TranslateItems.mdb.
folder=$(dirname "$desk_program")

english() { sqlite3 -cmd ".timeout 2000" "$work" "select English from ItemTable where Reference = '$1'"; }

save() { desk_menu f s; }

# The translation list's rows in the main window's client area: the save reloads it, R1's new
# text "Shut" sorted after "Open".
list_area="620x60+10+68"

# Fails when the program shows a box once the save has ended: its reloaded list drawn (a box
# would hold the save before the reload) within 10 s.
no_box_after_save() {
  local reloaded=yes box
  desk_until_repainted "$desk_win" "$list_area" 100 "$1" || reloaded=""
  box=$(desk_other_window || true)
  [ -z "$box" ] || desk_fail "$2: $(xdotool getwindowname "$box")"
  [ -n "$reloaded" ] || desk_fail "the save did not reload its list within 10 s"
}

# A work database of two screen texts, opened as at a first start (no settings of an earlier
# round: they would select the row the last round left), and a new text typed into the first row.
open_and_type() {
  rm -rf "$desk_tmp/config"
  work="$desk_tmp/work-$1.mdb"
  "$make_itemdb" -l German "$work" >/dev/null
  sqlite3 "$work" "insert into FormTable (Forms, English, German) values ('Main', 'Main', 'Haupt');
    insert into ItemTable (Forms, Reference, English, German) values ('Main', 'R1', 'Close', 'Zu'), ('Main', 'R2', 'Open', 'Auf');"
  desk_start_app "$work"
  desk_activate
  # The edit box has the focus on the first row (R1, "Close"): a new text, Enter. The keys
  # that follow (the menu's) reach the program after these.
  xdotool type --delay 20 "Shut"
  xdotool key Return
}

# A round without a lock first: its save registers the interface texts of these steps in the
# copy's TranslateItems.mdb and commits them, so that in the rounds below the program holds no
# write of its own on that file when the shell locks it.
open_and_type warm-up
save
desk_until 100 sh -c "[ \"\$(sqlite3 -cmd '.timeout 2000' '$work' \"select English from ItemTable where Reference = 'R1'\")\" = Shut ]" ||
  desk_fail "the save without a lock did not write the row"
desk_close_app

for locked in work program; do
  echo "--- $locked database locked"
  open_and_type "$locked"

  if [ "$locked" = work ]; then desk_hold_lock "$work" "$lock_seconds" exclusive; else desk_hold_lock "$folder/TranslateItems.mdb" "$lock_seconds" exclusive; fi
  lock_pid=$desk_lock_pid
  start=$(desk_ms)
  listed=$(desk_pixels "$desk_win" "$list_area")
  save
  if [ "$locked" = work ]; then
    box=""
    for _ in $(seq 400); do
      box=$(desk_other_window || true)
      [ -n "$box" ] && break
      sleep 0.05
    done
    took=$(($(desk_ms) - start))
    [ -n "$box" ] || desk_fail "no message about the locked file"
    echo "message after $took ms: $(xdotool getwindowname "$box")"
    ((took <= limit_ms)) || desk_fail "the message came after $took ms, more than one busy timeout"
    xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
    xdotool key Return
    desk_until 50 sh -c "! xdotool search --all --pid $desk_app --onlyvisible --name . | grep -vx $desk_win" ||
      desk_fail "the message box did not close"
    wait "$lock_pid" 2>/dev/null || true
    [ "$(english R1)" = Close ] || desk_fail "the file changed although the save failed: $(english R1)"
    echo "after the lock: the file is as before the save"
    listed=$(desk_pixels "$desk_win" "$list_area")
    save
    desk_until 100 sh -c "[ \"\$(sqlite3 -cmd '.timeout 2000' '$work' \"select English from ItemTable where Reference = 'R1'\")\" = Shut ]" ||
      desk_fail "the next save did not write the row"
    no_box_after_save "$listed" "the second save asked"
  else
    desk_until 200 sh -c "[ \"\$(sqlite3 -cmd '.timeout 2000' '$work' \"select English from ItemTable where Reference = 'R1'\")\" = Shut ]" ||
      desk_fail "the row was not saved while the program database was locked"
    took=$(($(desk_ms) - start))
    echo "saved after $took ms"
    ((took <= limit_ms)) || desk_fail "the save took $took ms, more than one busy timeout"
    no_box_after_save "$listed" "the save asked"
    # The window answers while the lock still stands: it closes (nothing is unsaved).
    kill -0 "$lock_pid" 2>/dev/null || desk_fail "the lock ended before the window was closed"
    start=$(desk_ms)
    desk_close_app
    echo "closed after $(($(desk_ms) - start)) ms, the program database still locked"
    wait "$lock_pid" 2>/dev/null || true
    [ "$(english R1)" = Shut ] || desk_fail "the saved row is gone"
  fi
  [ "$(english R2)" = Open ] || desk_fail "another row changed"
  if [ "$locked" = work ]; then desk_close_app; fi
done
echo "each save waited one busy timeout at most"
