#!/usr/bin/env bash
# The save that a language command offers first waits for one busy timeout at most while
# another process holds the work database's write lock, as File > Save does: the next window
# (the command's own question, or a message) comes within the timeout, not after one timeout
# for each write the save tries.
# Usage: language_lock_test.sh PROGRAM MAKE-ITEMDB
set -euo pipefail
desk_program=$1
make_itemdb=$2
. "$(dirname "$0")/desktop_lib.sh"
desk_need Xvfb openbox xdotool wmctrl sqlite3
desk_start_x

lock_seconds=25   # the program's busy timeout is 5 s; outlasts three of them
limit_ms=10000    # the timeout and room for a loaded machine; well under three timeouts

work="$desk_tmp/work.mdb"
"$make_itemdb" -l German -l French "$work" >/dev/null
sqlite3 "$work" "insert into FormTable (Forms, English, German, French) values ('Main', 'Main', 'Haupt', 'Principal');
  insert into ItemTable (Forms, Reference, English, German, French) values ('Main', 'R1', 'Close', 'Zu', 'Fermer');"
desk_start_app "$work"
desk_activate
# A key in the edit box marks the work as changed: the language command offers to save first.
# The menu's keys below reach the program after it.
xdotool key --clearmodifiers shift

# Another process holds the write lock (its own open write), as a second copy that typed does.
desk_hold_lock "$work" "$lock_seconds" write
lock_pid=$desk_lock_pid

desk_menu o n   # Options > New language
question=""
for _ in $(seq 100); do
  question=$(desk_other_window || true)
  [ -n "$question" ] && break
  sleep 0.1
done
[ -n "$question" ] || desk_fail "no question before the new language"
echo "asked: $(xdotool getwindowname "$question")"
xdotool windowactivate --sync "$question" >/dev/null 2>&1 || true
start=$(desk_ms)
xdotool key Return   # OK: save first
next=""
for _ in $(seq 600); do
  next=$(desk_other_window || true)
  [ -n "$next" ] && [ "$next" != "$question" ] && break
  next=""
  sleep 0.05
done
took=$(($(desk_ms) - start))
[ -n "$next" ] || desk_fail "nothing came after the save that the command offered"
echo "next window after $took ms: $(xdotool getwindowname "$next")"
((took <= limit_ms)) || desk_fail "the save before the command took $took ms, more than one busy timeout"
kill -0 "$lock_pid" 2>/dev/null || desk_fail "the lock ended before the save was measured"
[ "$(sqlite3 -cmd '.timeout 2000' "$work" "select count(*) from LanguageTable")" = 3 ] ||
  desk_fail "the languages changed"
echo "the save before a language command waited one busy timeout at most"
