#!/usr/bin/env bash
# Start-up of the Win32 panel under Wine against a one-combo Win32 dialog built in the same
# cross build (orvane_win32_reference_dialog.exe), on an X server of the bench's own with a
# window manager: the time from the launch to the window mapped, the processor time used by
# then, and the peak resident memory of the program's process once it has settled. Each figure
# as panel divided by reference, median [min, max] over the rounds; the two programs are
# launched one at a time, in turns, after one launch of each that is not counted.
#
#   bench/wine_startup_bench.sh [ROUNDS]
#
# Works on the cross build of scripts/test-windows configured with the benchmarks
# (-DORVANE_BUILD_BENCH=ON) and its Wine prefix, build-win/wineprefix. The panel starts as a
# user starts it, without options: it scans COM1 to COM99.
set -uo pipefail
cd "$(dirname "$0")/.."
source tests/windows/x_session.sh

rounds=${1:-10}
root=$PWD/build-win
panel=$root/cross/app/OrvaneGUIV2.exe
reference=$root/cross/bench/orvane_win32_reference_dialog.exe
panel_title='^Orvane Control Panel \(Version2\.0\)$'
reference_title='^Orvane reference dialog$'
for program in "$panel" "$reference"; do
  [ -f "$program" ] || { echo "no $program: build the cross build with -DORVANE_BUILD_BENCH=ON" >&2; exit 1; }
done

export WINEPREFIX=$root/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d "$root/bench.XXXXXX")
finish() {
  stop_x_session
  wineserver --kill >/dev/null 2>&1
  rm -rf "$work"
}
trap finish EXIT
wineserver --kill >/dev/null 2>&1
timeout 30 wineserver --wait >/dev/null 2>&1
start_x_session "$work" || { echo "no X server" >&2; exit 1; }
wineserver --persistent

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

# Processor time of all the process's threads so far, in ms, from the scheduler's account.
processor_ms() {
  local ns=0 on_cpu rest
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r on_cpu rest <"$stat" 2>/dev/null && ns=$((ns + on_cpu))
  done
  echo $((ns / 1000000))
}

# launch PROGRAM TITLE: prints "mapped_ms cpu_ms peak_mib", or fails when no window came.
launch() {
  local program=$1 title=$2 start pid mapped cpu before after peak
  start=$(now_ms)
  wine "$program" >/dev/null 2>&1 &
  pid=$!
  local end=$((SECONDS + 60))
  until [ -n "$(xdotool search --onlyvisible --name "$title" 2>/dev/null)" ]; do
    if [ "$SECONDS" -ge "$end" ] || ! kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      return 1
    fi
    sleep 0.01
  done
  mapped=$(($(now_ms) - start))
  cpu=$(processor_ms "$pid")
  # Settled: no processor time used over a quarter of a second (at most 5 s of looking).
  before=-1
  after=$cpu
  end=$((SECONDS + 5))
  while [ "$before" != "$after" ] && [ "$SECONDS" -lt "$end" ]; do
    before=$after
    sleep 0.25
    after=$(processor_ms "$pid")
  done
  peak=$(awk '/^VmHWM:/ { printf "%.2f", $2 / 1024 }' "/proc/$pid/status")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$mapped $cpu $peak"
}

# spread VALUE...: "median [min, max]" with two decimals.
spread() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.2f [%.2f, %.2f]", m, v[1], v[NR] }'
}

echo "load before: $(uptime)"
launch "$panel" "$panel_title" >/dev/null || { echo "the panel's window did not appear" >&2; exit 1; }
launch "$reference" "$reference_title" >/dev/null || { echo "the reference's window did not appear" >&2; exit 1; }

declare -a panel_ms panel_cpu panel_kb ref_ms ref_cpu ref_kb r_ms r_cpu r_kb
for ((round = 0; round < rounds; round++)); do
  read -r p_ms p_cpu p_kb < <(launch "$panel" "$panel_title") || exit 1
  read -r q_ms q_cpu q_kb < <(launch "$reference" "$reference_title") || exit 1
  panel_ms+=("$p_ms") panel_cpu+=("$p_cpu") panel_kb+=("$p_kb")
  ref_ms+=("$q_ms") ref_cpu+=("$q_cpu") ref_kb+=("$q_kb")
  r_ms+=("$(awk -v a="$p_ms" -v b="$q_ms" 'BEGIN { print a / b }')")
  r_cpu+=("$(awk -v a="$p_cpu" -v b="$q_cpu" 'BEGIN { print (b > 0 ? a / b : 0) }')")
  r_kb+=("$(awk -v a="$p_kb" -v b="$q_kb" 'BEGIN { print a / b }')")
done
echo "load after: $(uptime)"

echo "rounds: $rounds"
printf '%-28s %-26s %-26s %s\n' "" "panel" "reference" "panel / reference"
printf '%-28s %-26s %-26s %s\n' "window mapped (ms)" "$(spread "${panel_ms[@]}")" \
  "$(spread "${ref_ms[@]}")" "$(spread "${r_ms[@]}")"
printf '%-28s %-26s %-26s %s\n' "processor time by then (ms)" "$(spread "${panel_cpu[@]}")" \
  "$(spread "${ref_cpu[@]}")" "$(spread "${r_cpu[@]}")"
printf '%-28s %-26s %-26s %s\n' "peak resident (MiB)" "$(spread "${panel_kb[@]}")" \
  "$(spread "${ref_kb[@]}")" "$(spread "${r_kb[@]}")"
