#!/usr/bin/env bash
# orvane-ctl.exe under Wine against simulated units on COM ports: the whole Win32 path
# (CreateFileW, the line settings, time-outs, purge, one-byte writes and reads, the waits)
# through Wine's serial layer to a pseudo-terminal.
# Usage: end_to_end.sh ORVANE_CTL_EXE ORVANE_UNITSIM WORK_DIR; WINEPREFIX must be set.
set -uo pipefail

ctl_exe=$1
export ORVANE_UNITSIM=$2
work=$3
source "$(dirname "$0")/com_units.sh"
trap stop_units EXIT

out=""
status=0

# ctl ARG...: runs orvane-ctl.exe; its output (without the carriage returns that Windows
# puts before line feeds) in $out, its exit status in $status. The output goes through a file:
# Wine's own services, should this run start them, inherit it and would hold a pipe open for
# as long as they live.
ctl() {
  status=0
  "$(dirname "$0")/wine_fixed_layout.sh" "$ctl_exe" "$@" >"$work/ctl.out" 2>&1 || status=$?
  out=$(tr -d '\r' <"$work/ctl.out")
}

source "$(dirname "$0")/checks.sh"
# What the last orvane-ctl ended with and printed.
explain_failure() {
  echo "    exit $status"
  printf '%s\n' "$out" | sed 's/^/    /'
}

# ran STATUS PATTERN: the last orvane-ctl ended with STATUS and printed what PATTERN matches.
ran() { [ "$status" -eq "$1" ] && [[ $out =~ $2 ]]; }
# logged LOG PATTERN: a unit's traffic log, as a whole, matches PATTERN.
logged() { [[ $(<"$1") =~ $2 ]]; }

start_unit 7 "$work/unit-com7.log"
start_unit 8 "$work/unit-com8.log" --silent

ctl ports
check "ports lists both units" ran 0 $'(^|\n)COM7\t[^\n]*\nCOM8\t'

ctl --port COM7 send tt uu xx
check "acknowledged, data and refused, exit 0" ran 0 $'^tt ACK\nuu DATA [0-9]+\nxx REFUSED$'
check "the unit heard each command once" logged "$work/unit-com7.log" \
  $'^> tt\n< \n> uu\n< [0-9]+\n> xx\n< e$'

ctl --port COM8 send tt uu
check "silent unit: no response, exit 3" ran 3 $'^tt NO_RESPONSE$'
check "silent unit: tt sent five times, uu never" logged "$work/unit-com8.log" $'^(> tt\n){4}> tt$'

ctl --port COM9 send tt
check "a port that does not exist: exit 2" ran 2 $'COM9'

# Only a port's name becomes a device path or a pipe's name, whichever way a port is written.
ctl --port '\\.\com7' send vv
check "a port written as a device path, in lower case" ran 0 $'^vv DATA 23$'
for name in LPT1 NUL 'COM7 ' COM256 '\\.\pipe\x' '..\x'; do
  ctl --port "$name" send vv
  check "'$name' is no port: refused before it names anything, exit 2" ran 2 \
    "^orvane-ctl: '${name//\\/\\\\}' is not a port: a port is COM1 to COM255"
done
ctl --port sim send vv
check "the simulated unit with no panel running it: exit 2" ran 2 \
  '^orvane-ctl: SIM: the simulated unit runs inside the panel'

ctl send --port=COM7 vv
check "a port joined by an equals sign" ran 0 $'^vv DATA 23$'

# The transcript where Wine can show its rules on the file system: a new file is made; a file
# of another Unix user's is another owner's to Windows (Wine names it ANONYMOUS LOGON), and is
# not written.
new_transcript=$work/transcript-new.tsv
rm -f "$new_transcript"
ctl --transcript "$(winepath -w "$new_transcript")" --port COM7 send vv
check "a new transcript file gets the line" logged "$new_transcript" \
  $'\tclient=operator\tattempt=1\tcommand=vv\tresult=DATA\treceived=23\\\\r\r?$'
if [ "$(id -u)" -eq 0 ]; then
  theirs=$work/transcript-theirs.tsv
  rm -f "$theirs"
  : >"$theirs"
  chown nobody "$theirs"
  ctl --transcript "$(winepath -w "$theirs")" --port COM7 send vv
  check "another user's transcript file is refused" ran 0 \
    $'^orvane-ctl: transcript [^\n]* cannot be opened \\(owned by another user\\); going on without it\nvv DATA 23$'
  check "another user's transcript file stays empty" test ! -s "$theirs"
else
  echo "SKIP another user's transcript file: making one needs root"
fi

ctl --port
check "a wrong command line: exit 64" ran 64 \
  $'^orvane-ctl: --port: 1 required DEVICE missing\nTry \'orvane-ctl --help\'.$'

echo "end-to-end: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
