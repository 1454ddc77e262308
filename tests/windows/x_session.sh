# An X server of the caller's own with a window manager, for the scripts that source this file
# to run Wine's windows on: Xvfb on the first free display, reachable only with a cookie of the
# caller's (the display's socket lies in /tmp, where any user can reach it), and openbox.
# Needs a folder for the server's files: start_x_session FOLDER; stop_x_session ends both.

x_server_pid=""
window_manager_pid=""

# wait_for SECONDS COMMAND...: COMMAND until it succeeds, for at most SECONDS.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

start_x_session() {
  local folder cookie
  # Absolute: Wine's processes change their working directory.
  folder=$(realpath "$1") || return 1
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  export XAUTHORITY=$folder/xauthority
  rm -f "$XAUTHORITY" "$folder/xvfb.display"
  (umask 077 && : >"$XAUTHORITY")
  # The server takes every cookie of the file, whatever display it names; the display's number
  # is known only once the server has found a free one.
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x1024x24 \
    3>"$folder/xvfb.display" 2>"$folder/xvfb.log" &
  x_server_pid=$!
  wait_for 30 test -s "$folder/xvfb.display" || return 1
  DISPLAY=:$(head -n 1 "$folder/xvfb.display")
  export DISPLAY
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
  openbox --sm-disable >"$folder/openbox.log" 2>&1 &
  window_manager_pid=$!
  wait_for 30 window_manager_running
}

stop_x_session() {
  local pid
  for pid in $window_manager_pid $x_server_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  window_manager_pid="" x_server_pid=""
}
