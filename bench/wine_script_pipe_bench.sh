#!/usr/bin/env bash
# The round trip of a script's "uu" through the running Win32 panel's named pipe against a
# direct one (orvane-ctl.exe --direct), in the same run, under Wine: the panel on an X server
# of its own against a simulated unit on COM9, the direct console against another on COM8.
# A round trip is the difference between a console run that sends 1 + N commands and one that
# sends 1, over N, so that the start of a Wine process is not counted; each figure is the
# median of RUNS such pairs, and the ratio is the one to quote.
#
#   bench/wine_script_pipe_bench.sh [RUNS] [N]
#
# Works on the cross build of scripts/test-windows (build-win/cross, the native
# orvane-unitsim in build-win/host), in a Wine prefix of its own, build-win/wineprefix-bench,
# made on the first run: its server starts where the display is known.
set -uo pipefail
cd "$(dirname "$0")/.."
source tests/windows/com_units.sh
# Wine started as the tests start it, with its address layout fixed.
wine=$PWD/tests/windows/wine_fixed_layout.sh
source tests/windows/x_session.sh

runs=${1:-5}
count=${2:-40}
root=$PWD/build-win
cross=$root/cross
export ORVANE_UNITSIM=$root/host/tools/orvane-unitsim
export WINEPREFIX=$root/wineprefix-bench WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d "$root/bench.XXXXXX")

panel_pid=""
finish() {
  [ -n "$panel_pid" ] && kill "$panel_pid" 2>/dev/null
  stop_units
  wineserver --kill >/dev/null 2>&1
  stop_x_session
  rm -rf "$work"
}
trap finish EXIT

ctl_exe=$cross/tools/orvane-ctl.exe
probe_exe=$cross/tests/windows/orvane_panel_probe.exe
wineserver --kill >/dev/null 2>&1
start_x_session "$work" || { echo "no X server" >&2; exit 1; }
[ -f "$WINEPREFIX/system.reg" ] || timeout 300 "$wine" wineboot --init >"$work/wineboot.log" 2>&1
wineserver --persistent >/dev/null 2>&1
start_unit 9 "$work/bench-com9.log" || exit 1
start_unit 8 "$work/bench-com8.log" || exit 1

"$wine" "$cross/app/OrvaneGUIV2.exe" --port COM9 >"$work/bench-panel.out" 2>&1 &
panel_pid=$!
# control_field ID FIELD: a field of the control's line as the probe reads the panel's window
# (3: enabled).
control_field() {
  timeout 30 "$wine" "$probe_exe" 2>/dev/null | tr -d '\r' |
    awk -F'\t' -v id="$1" -v field="$2" '$1 == "control" && $2 == id { print $field }'
}
wait_for 60 eval '[ "$(control_field 1003 3)" = 1 ]' || { echo "the panel did not start" >&2; exit 1; }
read -r x y w h < <(timeout 30 "$wine" "$probe_exe" 2>/dev/null | tr -d '\r' |
  awk -F'\t' '$1 == "control" && $2 == 1003 { print $7, $8, $9, $10 }')
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
wait_for 60 eval '[ "$(control_field 1004 3)" = 1 ]' || { echo "the panel did not connect" >&2; exit 1; }

# ms ARG...: how long orvane-ctl.exe ARG... takes, in milliseconds; fails, saying what it
# printed, when it fails.
ms() {
  local start end
  start=$(date +%s%N)
  if ! "$wine" "$ctl_exe" "$@" >"$work/ctl.out" 2>&1; then
    echo "orvane-ctl.exe $* failed:" >&2
    tr -d '\r' <"$work/ctl.out" | tail -n 3 >&2
    return 1
  fi
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
commands=()
for ((i = 0; i < count; i++)); do commands+=(uu); done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A first run of each, not counted: Wine loads the program's libraries once.
ms --port COM9 send uu >/dev/null && ms --direct --port COM8 send uu >/dev/null || exit 1
panel=() direct=()
for ((run = 0; run < runs; run++)); do
  one=$(ms --port COM9 send uu) && many=$(ms --port COM9 send uu "${commands[@]}") || exit 1
  panel+=($(((many - one) * 1000 / count)))
  one=$(ms --direct --port COM8 send uu) && many=$(ms --direct --port COM8 send uu "${commands[@]}") ||
    exit 1
  direct+=($(((many - one) * 1000 / count)))
done
through=$(printf '%s\n' "${panel[@]}" | median)
straight=$(printf '%s\n' "${direct[@]}" | median)
echo "uu round trip, microseconds, $runs runs of $count: through the panel ${panel[*]}; direct ${direct[*]}"
echo "median: through the panel $through us, direct $straight us, ratio $(awk -v a="$through" -v b="$straight" 'BEGIN { printf "%.2f", a / b }')"
echo "load: $(uptime)"
