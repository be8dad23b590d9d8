# Shared by the desktop tests: a private X server with a window manager, the program started
# on it, and cleanup of every process on every way out. Sourced, not run.
# Exit status 77 tells ctest that the test was skipped.

desk_need() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

desk_pids=()
desk_tmp=$(mktemp -d)

desk_cleanup() {
  local pid
  for ((i = ${#desk_pids[@]} - 1; i >= 0; i--)); do
    pid=${desk_pids[i]}
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${desk_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$desk_tmp"
  if [ -n "${desk_shipped_items:-}" ] && [ "$(cksum <"$desk_shipped_items")" != "$desk_shipped_sum" ]; then
    echo "FAIL: the test changed the built program folder's $desk_shipped_items"
    exit 1
  fi
}
trap desk_cleanup EXIT
trap 'exit 1' INT TERM HUP

desk_fail() {
  echo "FAIL: $*"
  exit 1
}

# The program runs from a copy of its folder in the test's temporary folder: it writes the
# interface texts it meets into TranslateItems.mdb there, and the built folder stays as
# shipped. $desk_program, set before this file is sourced, names the copy from here on.
desk_copy_program() {
  local from copy file
  from=$(dirname "$desk_program")
  copy="$desk_tmp/program"
  mkdir -p "$copy"
  for file in "$(basename "$desk_program")" libZAV02.so TranslateItems.mdb; do
    cp "$from/$file" "$copy/" || desk_fail "cannot copy $from/$file into the test's program folder"
  done
  # The help file is built only where its compiler is installed.
  if [ -d "$from/Help" ]; then
    cp -r "$from/Help" "$copy/" || desk_fail "cannot copy $from/Help into the test's program folder"
  fi
  desk_program="$copy/$(basename "$desk_program")"
  # Checked at the end: the built folder's database is as it was.
  desk_shipped_items="$from/TranslateItems.mdb"
  desk_shipped_sum=$(cksum <"$desk_shipped_items")
}
if [ -n "${desk_program:-}" ]; then
  desk_copy_program
fi

# Waits up to $1 tenths of a second for the command after it to succeed.
desk_until() {
  local tries=$1
  shift
  for ((t = 0; t < tries; t++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# An X server on a free display number (the server picks it) and openbox on it.
desk_start_x() {
  exec 3>"$desk_tmp/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$desk_tmp/xvfb.log" 2>&1 &
  desk_pids+=($!)
  exec 3>&-
  desk_until 100 test -s "$desk_tmp/display" || desk_fail "Xvfb did not start: $(cat "$desk_tmp/xvfb.log")"
  export DISPLAY=":$(head -n1 "$desk_tmp/display")"
  openbox --sm-disable >"$desk_tmp/openbox.log" 2>&1 &
  desk_pids+=($!)
  desk_until 100 wmctrl -m || desk_fail "openbox did not start: $(cat "$desk_tmp/openbox.log")"
  echo "X server $DISPLAY: $(xdpyinfo 2>/dev/null | grep -E 'dimensions|resolution' | tr -s ' ' | tr '\n' ';')"
  # A window manager that answers may still be setting up: openbox names its theme on the
  # root window once it has loaded it, ready to frame new windows.
  desk_until 100 sh -c "xprop -root _OB_THEME | grep -q '= '" || desk_fail "openbox did not finish its start"
}

# Starts the program with the arguments given; sets desk_app (pid) and desk_win (its window,
# found by its title, $desk_title; a window that is not mapped only when desk_hidden is set).
desk_start_app() {
  QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$desk_tmp/config" "$desk_program" "$@" >>"$desk_tmp/app.log" 2>&1 &
  desk_app=$!
  desk_pids+=($desk_app)
  desk_win=""
  local only=(--onlyvisible)
  [ -n "${desk_hidden:-}" ] && only=()
  for _ in $(seq 150); do
    desk_win=$(xdotool search --all --pid "$desk_app" "${only[@]}" --name "${desk_title:- / }" 2>/dev/null | head -n1 || true)
    [ -n "$desk_win" ] && break
    kill -0 "$desk_app" 2>/dev/null || desk_fail "the program ended at start: $(cat "$desk_tmp/app.log")"
    sleep 0.1
  done
  [ -n "$desk_win" ] || desk_fail "no main window appeared"
}

# Closes the program's window as the window manager's close button does and waits for the end.
desk_close_app() {
  # Asked again each second: a request that arrives while the window manager is still busy
  # with the window may be dropped.
  for t in $(seq 100); do
    ((t % 10 == 1)) && wmctrl -i -c "$desk_win"
    kill -0 "$desk_app" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$desk_app" 2>/dev/null; then
    local w
    for w in $(xdotool search --all --pid "$desk_app" 2>/dev/null); do
      echo "window of the program: $(xdotool getwindowname "$w" 2>/dev/null)"
    done
    cat "$desk_tmp/app.log"
    desk_fail "the program did not end after its window was closed"
  fi
  wait "$desk_app" 2>/dev/null || true
}

# The window's client rectangle as the X server has it, "x y w h", and the frame the window
# manager put around it (left, right, top, bottom).
desk_geometry() {
  xwininfo -id "$desk_win" 2>/dev/null | awk '
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {printf "client %s %s %s %s", x, y, w, h}'
  printf ', frame %s\n' "$(xprop -id "$desk_win" _NET_FRAME_EXTENTS | sed 's/.*= //')"
}

# The geometry of window $1 as desk_geometry gives it, once the window manager's framing has
# settled: the frame extents reported, and neither they nor the client rectangle changing for
# a second (a program on a busy machine may still be placing its window when its frame comes).
# Fails after 30 s without that.
desk_settled_geometry() {
  local last="" now="" same=0
  for _ in $(seq 300); do
    now=$(desk_win=$1 desk_geometry)
    if [[ $now =~ frame\ [0-9]+,\ [0-9]+,\ [0-9]+,\ [0-9]+$ ]] && [ "$now" = "$last" ]; then
      if ((++same >= 10)); then
        echo "$now"
        return 0
      fi
    else
      same=0
    fi
    last=$now
    sleep 0.1
  done
  echo "$now"
  return 1
}

# Milliseconds of the wall clock.
desk_ms() { echo $(($(date +%s%N) / 1000000)); }

# Whether window $1 is a popup (a menu): one the window manager does not manage.
desk_is_popup() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'
}

# The visible popup menu of the program, when one is open.
desk_menu_window() {
  local w
  for w in $(xdotool search --all --pid "$desk_app" --onlyvisible 2>/dev/null); do
    if desk_is_popup "$w"; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

# The newest visible window of the program other than the main window and its menus (a message
# or input box).
desk_other_window() {
  local w found=""
  for w in $(xdotool search --all --pid "$desk_app" --onlyvisible --name '.' 2>/dev/null | grep -vx "$desk_win"); do
    desk_is_popup "$w" || found=$w
  done
  [ -n "$found" ] && echo "$found"
}

# Activates the main window and waits up to 10 s until the window manager has made it the
# active one, so that keys go to it.
desk_activate() {
  # Asked again every two seconds, never while it is active: a key sent while the window
  # manager hands the focus over again may be lost.
  local t
  for t in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$desk_win" ] && return 0
    ((t % 20 == 1)) && xdotool windowactivate "$desk_win" >/dev/null 2>&1
    sleep 0.1
  done
  desk_fail "the main window did not become active"
}

# Chooses a menu entry with the keyboard: Alt+$1 opens the menu of the main window, $2 chooses
# the entry once the menu is shown; returns once the menu has closed. Fails after 10 s either
# way.
desk_menu() {
  desk_activate
  # Asked again every two seconds while no menu shows: a key that arrives while the window
  # manager hands the focus back (a box just closed) goes elsewhere.
  local t
  for t in $(seq 100); do
    ((t % 20 == 1)) && xdotool key --clearmodifiers "alt+$1"
    desk_menu_window >/dev/null && break
    sleep 0.1
  done
  desk_menu_window >/dev/null || desk_fail "Alt+$1 opened no menu"
  xdotool key "$2"
  for t in $(seq 100); do
    desk_menu_window >/dev/null || return 0
    sleep 0.1
  done
  desk_fail "the menu of Alt+$1 did not close after $2"
}

# A checksum of the pixels of window $1 in the rectangle $2 ("WxH+X+Y" of the client area).
desk_pixels() {
  import -window "$1" -crop "$2" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

# Waits up to $3 tenths of a second until the rectangle $2 of window $1 no longer shows the
# pixels $4 (a desk_pixels checksum) and then holds still for two looks running.
desk_until_repainted() {
  local win=$1 area=$2 tries=$3 before=$4 now last="" t
  for ((t = 0; t < tries; t++)); do
    now=$(desk_pixels "$win" "$area")
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then return 0; fi
    last=$now
    sleep 0.1
  done
  return 1
}

# Another process (the sqlite3 shell) holds a lock on database $1 for $2 seconds: "exclusive"
# (no reader, no writer) or "write" (an open write, as a second copy that typed holds).
# Sets desk_lock_pid; waits until the lock stands.
desk_hold_lock() {
  local file=$1 seconds=$2 kind=$3 check
  if [ "$kind" = exclusive ]; then
    (echo "BEGIN EXCLUSIVE;"; sleep "$seconds"; echo "ROLLBACK;") | sqlite3 "$file" &
    check="select count(*) from sqlite_master"
  else
    (echo "BEGIN IMMEDIATE;"; echo "update LanguageTable set Languages = Languages where 0;"
      sleep "$seconds"; echo "ROLLBACK;") | sqlite3 "$file" &
    check="begin immediate; rollback;"
  fi
  desk_lock_pid=$!
  desk_pids+=($desk_lock_pid)
  desk_until 50 sh -c "! sqlite3 -cmd '.timeout 0' '$file' '$check' >/dev/null 2>&1" ||
    desk_fail "the $kind lock on $file was not taken"
}
