# Simulated units behind Wine's COM ports, for the scripts that source this file. Wine opens
# COMn through whatever $WINEPREFIX/dosdevices/comn links to; the unit makes that link to its
# pseudo-terminal itself (--link) and removes it when it stops. Needs ORVANE_UNITSIM (the
# native orvane-unitsim) and WINEPREFIX.

unit_pids=()

# start_unit NUMBER LOG [FLAG]...: a unit on COM<NUMBER>, its traffic logged to LOG.
start_unit() {
  local number=$1 log=$2
  shift 2
  local link="$WINEPREFIX/dosdevices/com$number"
  rm -f "$link"
  "$ORVANE_UNITSIM" --no-stdin --log --link "$link" "$@" >/dev/null 2>"$log" &
  unit_pids+=($!)
  local tries
  for tries in $(seq 100); do
    [ -L "$link" ] && return 0
    sleep 0.1
  done
  echo "the simulated unit for COM$number did not start" >&2
  return 1
}

stop_units() {
  local pid
  for pid in "${unit_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  unit_pids=()
}
