#!/usr/bin/env bash
# The panel as a Windows user gets it: the installer run silently under Wine, the installed
# OrvaneGUIV2.exe on an X server of its own (Xvfb, openbox as the window manager) driven by
# the mouse and the keyboard (xdotool) against a simulated unit on COM5, read back through
# Win32 (panel_probe.exe) and from the unit's log, screenshots left in WORK_DIR/panel-*.png;
# then the panel from the Start Menu's simulated-unit entry, on the unit inside itself; then the
# silent uninstall, which must leave nothing of the installer behind.
# Usage: panel_end_to_end.sh INSTALLER PANEL_PROBE_EXE ORVANE_UNITSIM WORK_DIR. The Wine prefix
# is WORK_DIR/wineprefix-panel, made on the first run. Every wait is a poll with a deadline;
# nothing waits unbounded.
set -uo pipefail

installer=$1
probe_exe=$2
export ORVANE_UNITSIM=$3
work=$4
# A prefix of its own: its server must start where the display is known (Wine's desktop
# process takes its graphics driver from the environment of the first program that needs it),
# and a server that other steps keep for a headless prefix is theirs.
export WINEPREFIX=$work/wineprefix-panel
# Every start of Wine goes through the launcher that keeps its address layout fixed.
readonly wine="$(cd "$(dirname "$0")" && pwd)/wine_fixed_layout.sh"
source "$(dirname "$0")/com_units.sh"
source "$(dirname "$0")/x_session.sh"

# Generous for a loaded machine: Wine starts a process in a tenth of a second when idle.
readonly deadline_s=60
readonly title_pattern='^Orvane Control Panel \(Version2\.0\)$'
readonly product_dir="$WINEPREFIX/drive_c/Program Files/Orvane Control Panel"
readonly shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvane Control Panel.lnk"
readonly sim_shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvane Control Panel (simulated unit).lnk"
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvaneControlPanel'
readonly unit_log=$work/unit-com5.log
readonly transcript=$work/panel-transcript.log
# Wine would otherwise write the shortcut into the desktop's menus in the user's home.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d"

panel_pid=""
panel_status=""

finish() {
  [ -n "$panel_pid" ] && kill "$panel_pid" 2>/dev/null
  stop_units
  wineserver --kill >/dev/null 2>&1
  stop_x_session
}
trap finish EXIT
trap 'exit 1' TERM INT

source "$(dirname "$0")/checks.sh"
# The log of the unit the step at hand talks to.
step_log=$unit_log
# What the panel last showed, and what the unit last heard.
explain_failure() {
  [ -s "$work/probe.out" ] && tr -d '\r' <"$work/probe.out" | sed 's/^/    probe: /'
  [ -s "$step_log" ] && tail -n 12 "$step_log" | sed 's/^/    unit: /'
  return 0
}

# require NAME COMMAND...: a check the rest of the run stands on; the run ends when it fails.
require() {
  check "$@" && return 0
  echo "panel end-to-end: $passed passed, $failed failed (stopped at the first step the rest needs)"
  exit 1
}

# --- what the panel shows, through panel_probe.exe ---

declare -A enabled visible checked selection rect placed text
boxes=()
# The class of the window that has the panel's keyboard focus, and the control it belongs to.
focus_class="" focus_id=""

# probe: reads the panel's window once into the tables above; fails when there is no window or
# its thread did not answer (an exchange holds it), so that a poll asks again.
probe() {
  timeout 30 "$wine" "$probe_exe" >"$work/probe.out" 2>/dev/null || return 1
  enabled=() visible=() checked=() selection=() rect=() placed=() text=() boxes=()
  focus_class="" focus_id=""
  local kind id on showing check sel x y w h at caption
  while IFS=$'\t' read -r kind id on showing check sel x y w h at caption; do
    case $kind in
      control)
        enabled[$id]=$on visible[$id]=$showing checked[$id]=$check selection[$id]=$sel
        rect[$id]="$x $y $w $h" placed[$id]=$at text[$id]=${caption%$'\r'}
        ;;
      menubar | frame | workarea) rect[$kind]="$id $on $showing $check" ;;
      focus) focus_class=$id focus_id=$on ;;
      box) boxes+=("$id: ${on%$'\r'}") ;;
    esac
  done < <(tr -d '\r' <"$work/probe.out")
}

# shown SECONDS CONDITION...: the probe until the window shows what CONDITION says.
shown() {
  local seconds=$1
  shift
  wait_for "$seconds" eval 'probe && '"$*"
}

is_enabled() { [ "${enabled[$1]:-}" = 1 ]; }
is_disabled() { [ "${enabled[$1]:-}" = 0 ]; }
is_hidden() { [ "${visible[$1]:-}" = 0 ]; }
text_is() { [ "${text[$1]-<none>}" = "$2" ]; }
no_box() { [ ${#boxes[@]} -eq 0 ]; }
# box_is TEXT: the one message box the panel shows says TEXT.
box_is() { [ ${#boxes[@]} -eq 1 ] && [ "${boxes[0]}" = "$1" ]; }

# --- what the unit heard ---

# heard CMD...: the unit heard these commands in this order, others maybe between them.
heard() { heard_in "$unit_log" "$@"; }
# heard_in LOG CMD...: the same, for the unit that logs to LOG.
heard_in() {
  local log=$1
  shift
  local commands pattern=" $1 "
  commands=" $(sed -n 's/^> //p' "$log" | tr '\n' ' ')"
  shift
  local command
  for command in "$@"; do pattern+="(.* )?$command "; done
  [[ $commands =~ $pattern ]]
}

# --- the mouse and the keyboard ---

panel_window() { xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1; }

# click ID: a left click in the middle of the control, as the probe last saw it.
click() {
  local x y w h
  read -r x y w h <<<"${rect[$1]:-}"
  [ -n "$h" ] || return 1
  activate && xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
}

# press ID SECONDS CONDITION...: clicks the button until the window shows what CONDITION says.
# The panel drops a click that finds it busy with a poll its timer has just queued (by design;
# an operator sees nothing happen and clicks again), so a click the window has not answered in
# a few seconds is given again while the button is still enabled. A click after one that was
# taken finds the panel busy or the button disabled, and does nothing.
press() {
  local id=$1 end=$((SECONDS + $2)) again=0
  shift 2
  while [ "$SECONDS" -lt "$end" ]; do
    if probe; then
      eval "$*" && return 0
      if [ "$SECONDS" -ge "$again" ] && is_enabled "$id"; then
        click "$id"
        again=$((SECONDS + 5))
      fi
    fi
    sleep 0.1
  done
  return 1
}

# keys KEY...: keystrokes to the panel, which has the keyboard focus.
keys() { activate && xdotool key --delay 50 "$@"; }
typed() { activate && xdotool type --delay 50 "$1"; }

activate() {
  local window
  window=$(panel_window)
  [ -n "$window" ] && timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1
}

screenshot() { import -window root "$work/panel-$1.png" 2>/dev/null; }

# led_colour ID SHOT: red, green or grey: the colour of a few pixels of the LED's picture in a
# screenshot, whatever the light background around it.
led_colour() {
  local x y w h
  read -r x y w h <<<"${rect[$1]:-}"
  [ -n "$h" ] || return 1
  convert "$work/panel-$2.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
    awk '$1 >= 180 && $2 <= 100 && $3 <= 100 { red++ }
         $2 >= 150 && $1 <= 100 && $3 <= 100 { green++ }
         END { print (red >= 6 ? "red" : (green >= 6 ? "green" : "grey")) }'
}
led_is() { [ "$(led_colour "$1" "$2")" = "$3" ]; }

# looks SHOT CONDITION...: screenshots SHOT until the LEDs show what CONDITION says (a drawing
# may reach the screen after the state the probe reads).
looks() {
  local shot=$1
  shift
  wait_for 20 eval 'screenshot '"$shot"' && '"$*"
}

# --- the steps ---

installed() {
  [ -f "$product_dir/OrvaneGUIV2.exe" ] && [ -f "$product_dir/orvane-ctl.exe" ] &&
    [ -f "$product_dir/README.md" ] && [ -f "$product_dir/docs/architecture.md" ] &&
    [ -f "$product_dir/uninstall.exe" ] && [ -f "$shortcut" ] && [ -f "$sim_shortcut" ] &&
    [ -f "$product_dir/orvane-$version-py3-none-any.whl" ]
}

# The shortcut names the installed panel (a shell link keeps the path as UTF-16 text).
shortcut_names_panel() {
  strings -a -el "$shortcut" | grep -qF 'C:\Program Files\Orvane Control Panel\OrvaneGUIV2.exe'
}

registered() {
  local entry
  entry=$(timeout 30 "$wine" reg query "$uninstall_key" 2>/dev/null | tr -d '\r') || return 1
  [[ $entry =~ DisplayVersion\ +REG_SZ\ +$1 ]] &&
    [[ $entry =~ QuietUninstallString\ +REG_SZ\ +\"C:\\Program\ Files\\Orvane\ Control\ Panel\\uninstall.exe\"\ /S ]]
}

unregistered() { ! timeout 30 "$wine" reg query "$uninstall_key" >/dev/null 2>&1; }

installed_console_runs() {
  local version
  version=$(timeout 30 "$wine" "$product_dir/orvane-ctl.exe" --version 2>/dev/null | tr -d '\r')
  [[ $version =~ ^orvane-ctl\ $1$ ]]
}

# Nothing the installer made is left: the uninstaller runs on from a copy of itself after
# the first process has ended, so this is polled.
gone() { [ ! -e "$product_dir" ] && [ ! -e "$shortcut" ] && [ ! -e "$sim_shortcut" ]; }

# transcribed CMD...: the panel's transcript has a line for each command.
transcribed() {
  local command
  for command in "$@"; do
    grep -q $'\tcommand='"$command"$'\t' "$transcript" || return 1
  done
}

panel_ended() { ! kill -0 "$panel_pid" 2>/dev/null; }

# --- the simulated unit, from its own Start Menu entry ---

# shortcut_field FIELD LINK: the target or the arguments that the shell link LINK holds.
shortcut_field() { python3 "$(dirname "$0")/shell_link.py" "$1" "$2" | tr -d '\r'; }

# The panel on the simulated unit inside itself, as a Windows user first meets it: started
# the way the Start Menu entry says, a name that is no port typed into the port list and
# refused, the unit by its name in lower case, Connect, the lamp's warm-up seen by the polls,
# and orvane-ctl.exe through the panel's pipe \\.\pipe\orvane-SIM. With no unit's log to read
# (the unit lives inside the panel), each step is checked by what the panel shows.
simulated_unit_entry() {
  echo "-- the panel on its simulated unit, from the Start Menu --"
  local target arguments
  target=$(shortcut_field target "$sim_shortcut")
  arguments=$(shortcut_field arguments "$sim_shortcut")
  check "the simulated-unit entry starts the installed panel with --simulate" eval \
    '[ "$target" = "C:\\Program Files\\Orvane Control Panel\\OrvaneGUIV2.exe" ] &&
      [ "$arguments" = --simulate ]'
  "$wine" "$target" $arguments >"$work/panel-sim.out" 2>&1 &
  panel_pid=$!
  require "the panel on the simulated unit is mapped" wait_for "$deadline_s" eval '[ -n "$(panel_window)" ]'
  require "SIM first in the port list and selected, Connect enabled" \
    shown "$deadline_s" 'text_is 1002 SIM && is_enabled 1003 && is_disabled 1004 && no_box'

  # A name that is no port, typed into the port list, fails Connect with the usual box; the
  # reason goes to standard error.
  click 1002 && keys End shift+Home && typed LPT1
  require "a name that is no port: Connect says it cannot open it" \
    press 1003 "$deadline_s" 'box_is "Error: Connot open selected COM, try again"'
  check "a name that is no port: the reason on standard error" \
    grep -qF "OrvaneGUIV2: 'LPT1' is not a port: a port is COM1 to COM255" "$work/panel-sim.out"
  # To the box, which has the keyboard (activating the panel would give it to the dialog).
  xdotool key Return
  require "the box goes, nothing connected" shown "$deadline_s" 'no_box && is_enabled 1003'

  # The simulated unit by its name in lower case: the same unit, the same pipe.
  click 1002 && keys End shift+Home && typed sim
  require "Connect to sim: the session reads lamp hours, version, exposure time and intensity" \
    press 1003 "$deadline_s" 'is_enabled 1047 && is_enabled 1004 && is_disabled 1003 &&
      text_is 1026 1234 && text_is 1024 2.3 && text_is 1018 12.5 && [ "${selection[1009]}" = 3 ] &&
      is_enabled 1005 && no_box'
  require "Turn Lamp ON: the polls see the warm-up end, Turn Lamp OFF and Open enabled" \
    press 1005 "$deadline_s" 'is_enabled 1006 && is_enabled 1007 && is_disabled 1005 && no_box'
  check "the simulated unit's lamp: Lamp On and Lamp Ready Yes LEDs lit green" \
    looks sim-lamp-on 'led_is 1033 sim-lamp-on green && led_is 1034 sim-lamp-on green &&
      led_is 1039 sim-lamp-on grey'

  # The status: lamp on, lamp ready, and the front panel locked by the session (2 + 16 + 32).
  ctl --port SIM send vv uu
  check "orvane-ctl --port SIM send vv uu: through the panel's pipe" \
    through_panel 0 $'vv DATA 23\nuu DATA 50' SIM
  ctl --port sim socket
  check "orvane-ctl socket names the simulated unit's pipe" \
    eval '[ "$ctl_status" = 0 ] && [ "$ctl_out" = "\\\\.\\pipe\\orvane-SIM" ]'

  read -r mx my _ mh <<<"${rect[menubar]}"
  panel_status=""
  if wait_for "$deadline_s" exit_clicked; then
    wait "$panel_pid"
    panel_status=$?
  fi
  panel_pid=""
  check "Exit: the panel on the simulated unit ends with status 0" \
    eval '[ "$panel_status" = 0 ] && [ -z "$(panel_window)" ]'
}

# A --port that is no port is a wrong command line, refused before the window.
wrong_port_refused() {
  timeout 60 "$wine" "$product_dir/OrvaneGUIV2.exe" --port 'COM3:' >"$work/panel-usage.out" 2>&1
  [ $? = 64 ] && grep -qF "OrvaneGUIV2: --port: 'COM3:' is not a port" "$work/panel-usage.out"
}

version=$(basename "$installer")
version=${version#OrvaneControlPanel-}
version=${version%-setup.exe}

# One server for the run, left over from none before it.
wineserver --kill >/dev/null 2>&1
timeout 30 wineserver --wait >/dev/null 2>&1
require "an X server with a window manager" start_x_session "$work"
wineserver --persistent >"$work/wineserver-panel.log" 2>&1
[ -f "$WINEPREFIX/system.reg" ] || timeout 300 "$wine" wineboot --init >"$work/wineboot-panel.log" 2>&1

echo "-- install --"
rm -f "$work"/panel-*.png "$transcript"
timeout 120 "$wine" "$installer" /S >"$work/install.log" 2>&1
require "silent install: programs, README, docs, wheel, uninstaller and shortcut in place" wait_for "$deadline_s" installed
check "the Start Menu shortcut starts the installed panel" shortcut_names_panel
check "Add/Remove Programs entry with the version and a quiet uninstall" registered "${version//./\\.}"
check "the installed orvane-ctl.exe reports the version" installed_console_runs "${version//./\\.}"
check "the installed panel refuses a --port that is no port: exit 64" wrong_port_refused

echo "-- the installed panel against a unit on COM5 --"
require "a simulated unit on COM5" start_unit 5 "$unit_log" --warmup 1000
"$wine" "$product_dir/OrvaneGUIV2.exe" --port COM5 --transcript "$(winepath -w "$transcript")" \
  >"$work/panel.out" 2>&1 &
panel_pid=$!
require "the panel's window is mapped" wait_for "$deadline_s" eval '[ -n "$(panel_window)" ]'
require "the first look: COM5 selected, only the port list and Connect enabled, Get hidden" \
  shown "$deadline_s" 'text_is 1002 COM5 && is_enabled 1002 && is_enabled 1003 &&
    is_disabled 1004 && is_disabled 1005 && is_disabled 1007 && is_disabled 1009 &&
    is_disabled 1017 && is_disabled 1018 && is_disabled 1047 && is_hidden 1014 &&
    is_hidden 1021 && is_hidden 1027 && is_hidden 1030 && no_box'
check "every control lies where the template puts it" \
  eval '! printf "%s\n" "${placed[@]}" | grep -qx 0'
check "every LED grey before a session" looks start 'led_is 1031 start grey &&
  led_is 1037 start grey && led_is 1033 start grey && led_is 1039 start grey &&
  led_is 1016 start grey'

require "Connect: the session reads lamp hours, version, exposure time and intensity" \
  press 1003 "$deadline_s" 'is_enabled 1047 && is_enabled 1004 && is_disabled 1003 &&
    text_is 1026 1234 && text_is 1024 2.3 && text_is 1018 12.5 && [ "${selection[1009]}" = 3 ] &&
    [ "${checked[1017]}" = 1 ] && is_enabled 1005 && no_box'
check "Connect: the unit heard tt, then ll, and is polled" heard tt ll uu
check "connected: Lamp Off lit red, Shutter Close lit green, Lamp On grey" \
  looks connected 'led_is 1039 connected red && led_is 1041 connected green && led_is 1033 connected grey'

require "Turn Lamp ON: after the warm-up, Turn Lamp OFF and Open enabled" \
  press 1005 "$deadline_s" 'is_enabled 1006 && is_enabled 1007 && is_disabled 1005 && no_box'
check "Turn Lamp ON: the unit heard bb" heard tt ll bb
check "lamp on: Lamp On and Lamp Ready Yes LEDs lit green" \
  looks lamp-on 'led_is 1033 lamp-on green && led_is 1034 lamp-on green && led_is 1039 lamp-on grey'

# The exposure time typed over the unit's, confirmed with Enter and sent with Set.
click 1018 && keys End shift+Home && typed 6.0 && keys Return
require "Enter in the exposure box: Set enabled" shown "$deadline_s" 'is_enabled 1022 && text_is 1018 6.0'
require "Set: sent, Set disabled again and the box shows the time" \
  press 1022 "$deadline_s" 'is_disabled 1022 && text_is 1018 6.0 && no_box'
check "Set: c0060, then cc to read it back" heard c0060 cc

countdown=()
# counting: after a probe, notes the time the exposure box shows; true once it has counted
# and the exposure is over.
counting() {
  local shown_text=${text[1018]}
  if [[ $shown_text =~ ^[0-9]+\.[0-9]$ ]] && [ "$shown_text" != 6.0 ]; then
    if [ ${#countdown[@]} -eq 0 ]; then
      screenshot exposure
      countdown+=("$shown_text")
    elif [ "${countdown[-1]}" != "$shown_text" ]; then
      countdown+=("$shown_text")
    fi
  fi
  [ ${#countdown[@]} -gt 0 ] && text_is 1018 6.0 && is_enabled 1007 && is_disabled 1008
}
require "timed exposure: counted down and over, Open enabled and the set time back" \
  press 1007 "$deadline_s" counting
echo "    shown: ${countdown[*]}"
descending() {
  [ ${#countdown[@]} -ge 3 ] || return 1
  local i
  for ((i = 1; i < ${#countdown[@]}; i++)); do
    [ "${countdown[i]//./}" -lt "${countdown[i - 1]//./}" ] || return 1
  done
}
check "timed exposure: at least three remaining times, each below the one before" descending
check "timed exposure: the unit heard oo, no zz" eval 'heard bb oo && ! heard oo zz'
check "timed exposure: the Exposure LED lit red while counting" led_is 1016 exposure red

# A level picked with the keyboard in the intensity list, sent with its Set.
click 1009 && keys Down
require "a new intensity level enables its Set" shown "$deadline_s" 'is_enabled 1015 && [ "${selection[1009]}" = 4 ]'
require "intensity Set: the unit heard i4" press 1015 "$deadline_s" 'is_disabled 1015 && [ "${selection[1009]}" = 4 ] && no_box'
check "intensity Set: i4 after the exposure" heard oo i4

echo "-- a script through the running panel --"
# ctl ARG...: the installed orvane-ctl.exe; its output without carriage returns in $ctl_out,
# its standard error in $ctl_err, its status in $ctl_status. start_ctl ARG... runs it in the
# background, and ctl_ended collects it.
start_ctl() {
  timeout 60 "$wine" "$product_dir/orvane-ctl.exe" "$@" >"$work/ctl.out" 2>"$work/ctl.err" &
  ctl_pid=$!
}
ctl_ended() {
  ctl_status=0
  wait "$ctl_pid" || ctl_status=$?
  ctl_out=$(tr -d '\r' <"$work/ctl.out")
  ctl_err=$(tr -d '\r' <"$work/ctl.err")
}
ctl() {
  start_ctl "$@"
  ctl_ended
}
# through_panel STATUS OUTPUT [PORT]: the last orvane-ctl went through the panel that holds
# PORT (COM5 unless given; its note among whatever Wine itself says on standard error), printed
# OUTPUT as a direct connection prints it and ended with STATUS.
through_panel() {
  [ "$ctl_status" = "$1" ] && [ "$ctl_out" = "$2" ] &&
    grep -qx "orvane-ctl: through the panel that holds ${3:-COM5} (pid [0-9]*)" <<<"$ctl_err"
}
ctl --port COM5 send vv
check "orvane-ctl send vv: through the panel's pipe, answered as on a direct line" \
  through_panel 0 "vv DATA 23"
ctl --port com5 socket
check "orvane-ctl socket names the panel's pipe, whichever way the port is written" \
  eval '[ "$ctl_status" = 0 ] && [ "$ctl_out" = "\\\\.\\pipe\\orvane-COM5" ]'
ctl --port COM5 send tt vv
check "a session command is the panel's: ERROR, exit 4, nothing more sent" \
  through_panel 4 "tt ERROR the panel owns the session"
ctl --port COM5 send i1
check "a script's i1: acknowledged" through_panel 0 "i1 ACK"
check "a script's i1: the panel shows level 1, its Set disabled, no box" \
  shown "$deadline_s" '[ "${selection[1009]}" = 1 ] && is_disabled 1015 && no_box'
check "a script's i1: the unit heard it, then the panel's read of the level" heard i4 i1 ii

# While a box or a menu waits on the operator the panel reads its pipe, and answers at once
# what it will not send; what it sends waits for the box, as the operator's clicks do.
require "Turn Lamp OFF asks before it sends" press 1006 "$deadline_s" '[ ${#boxes[@]} -eq 1 ]'
ctl --port COM5 send tt
check "while a message box is open, the pipe is read and a refusal answered" \
  through_panel 4 "tt ERROR the panel owns the session"
start_ctl --port COM5 send vv
sleep 1
xdotool key n
require "No: the question goes, the lamp stays on" shown "$deadline_s" 'no_box && is_enabled 1006'
ctl_ended
check "a request taken while the box was open is served once it has gone" \
  through_panel 0 "vv DATA 23"
# F10 takes the keyboard to the menu bar: the menu's own loop runs until Escape.
activate && xdotool key F10
sleep 1
ctl --port COM5 send tt
check "while the menu bar has the keyboard, the pipe is read and a refusal answered" \
  through_panel 4 "tt ERROR the panel owns the session"
xdotool key Escape
ctl --port COM5 send vv
check "after the menu, a script is served" through_panel 0 "vv DATA 23"

require "Disconnect: back to the disconnected panel" press 1004 "$deadline_s" \
  'is_enabled 1003 && is_disabled 1004 && is_disabled 1005 && is_disabled 1047 && no_box'
check "Disconnect: the unit heard nn" heard i1 nn
check "disconnected: every LED grey" \
  looks disconnected 'led_is 1033 disconnected grey && led_is 1034 disconnected grey'

# The close box asks first (Alt+F4, which the window manager turns into the window's close
# request); No, by its mnemonic to the box that has the focus, keeps the panel.
keys alt+F4
require "the close box asks before the panel ends" \
  shown "$deadline_s" 'box_is "Action: Are you sure you want to exit?"'
xdotool key n
require "No keeps the panel" shown "$deadline_s" 'no_box && is_enabled 1003'

# Exit, the one item on the menu bar, at its left end; clicked again should the panel still run
# a while after (a click that reached no window).
read -r mx my _ mh <<<"${rect[menubar]}"
exit_clicked() {
  panel_ended && return 0
  activate && xdotool mousemove --sync $((mx + 12)) $((my + mh / 2)) click 1
  wait_for 10 panel_ended
}
if wait_for "$deadline_s" exit_clicked; then
  wait "$panel_pid"
  panel_status=$?
fi
panel_pid=""
check "Exit: the panel ends with status 0 and its window is gone" \
  eval '[ "$panel_status" = 0 ] && [ -z "$(panel_window)" ]'
check "the transcript has each command the unit heard" transcribed tt ll bb c0060 oo i4 nn
stop_units

# --- the keyboard alone ---
#
# A whole session without the mouse, on a unit of its own on COM4: the port typed into the
# port list, Connect, Turn Lamp ON, an intensity and its Set, an exposure time and its Set,
# Exposure Timer cleared, Open and Close, Disconnect, and Exit from the menu bar, each key
# going to whichever control has the focus. A button that its procedure disables keeps the
# focus (a holder has it for the disabled control): a key pressed meanwhile reaches nothing,
# and Tab and Shift+Tab go on from the button's place; so does one that a script's command
# disables while another program's window has the keyboard.

# focus_on ID: control ID has the keyboard focus itself. focus_held: the holder has it for a
# disabled control.
focus_on() { [ "$focus_id" = "$1" ] && [ "$focus_class" != OrvaneFocusHolder ]; }
focus_held() { [ "$focus_class" = OrvaneFocusHolder ]; }

# key_to ID KEY...: the keys take the focus to control ID.
key_to() {
  local id=$1
  shift
  keys "$@" && shown 10 "focus_on $id"
}

# key_press ID SECONDS CONDITION...: Space on button ID, which has the focus, until the window
# shows what CONDITION says; given again, as press gives a click again, while the button still
# has the focus and is enabled.
key_press() {
  local id=$1 end=$((SECONDS + $2)) again=0
  shift 2
  while [ "$SECONDS" -lt "$end" ]; do
    if probe; then
      eval "$*" && return 0
      if [ "$SECONDS" -ge "$again" ] && focus_on "$id" && is_enabled "$id"; then
        keys space
        again=$((SECONDS + 5))
      fi
    fi
    sleep 0.1
  done
  return 1
}

# centred: the window's frame lies in the middle of the screen's work area, to a pixel or two.
centred() {
  local fx fy fw fh ax ay aw ah
  read -r fx fy fw fh <<<"${rect[frame]:-}"
  read -r ax ay aw ah <<<"${rect[workarea]:-}"
  [ -n "$fh" ] && [ -n "$ah" ] || return 1
  local dx=$((2 * fx + fw - 2 * ax - aw)) dy=$((2 * fy + fh - 2 * ay - ah))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

# F10 takes the keyboard to the menu bar, Enter runs Exit; again should the panel still run a
# while after (a command that found a poll queued).
exit_by_keys() {
  panel_ended && return 0
  keys F10 Return
  wait_for 10 panel_ended
}

keyboard_session() {
  local log=$work/unit-com4.log
  step_log=$log
  require "a simulated unit on COM4" start_unit 4 "$log" --warmup 1000
  "$wine" "$product_dir/OrvaneGUIV2.exe" >"$work/panel-keyboard.out" 2>&1 &
  panel_pid=$!
  require "the panel's window is mapped" wait_for "$deadline_s" eval '[ -n "$(panel_window)" ]'
  require "the focus starts in the port list, Connect enabled" \
    shown "$deadline_s" 'focus_on 1002 && is_enabled 1003 && no_box'
  check "the panel opens in the middle of the screen's work area" centred
  keys End shift+Home && typed COM4
  check "the port typed into the port list" shown 10 'text_is 1002 COM4'
  require "Tab: Connect" key_to 1003 Tab
  # The second Space comes while Connect's exchanges hold the panel: it must reach nothing.
  keys space space
  require "Space on Connect: connected, the focus kept for the disabled Connect" \
    shown "$deadline_s" 'is_enabled 1004 && is_disabled 1003 && text_is 1024 2.3 && focus_held &&
      no_box'
  check "Connect: the unit heard tt, then ll; the Space typed meanwhile reached nothing" \
    eval 'heard_in "$log" tt ll && ! heard_in "$log" nn'
  require "Tab goes on from Connect's place to Disconnect" key_to 1004 Tab
  require "Tab: Turn Lamp ON" key_to 1005 Tab
  require "Space on Turn Lamp ON: after the warm-up, Turn Lamp OFF and Open enabled" \
    key_press 1005 "$deadline_s" 'is_enabled 1006 && is_enabled 1007 && is_disabled 1005 &&
      focus_held && no_box'
  check "Turn Lamp ON: the unit heard bb" heard_in "$log" ll bb
  require "Tab from Turn Lamp ON's place: Turn Lamp OFF" key_to 1006 Tab
  require "Tab: Open" key_to 1007 Tab
  require "Tab: past the disabled Close to the intensity list" key_to 1009 Tab
  keys Down
  require "Down picks the next intensity level and enables its Set" \
    shown 10 'is_enabled 1015 && [ "${selection[1009]}" = 4 ]'
  require "Tab to the intensity's Set, past Up and Down" key_to 1015 Tab Tab Tab
  require "Space on the intensity's Set: sent, Set disabled" \
    key_press 1015 "$deadline_s" 'is_disabled 1015 && [ "${selection[1009]}" = 4 ] && focus_held'
  check "the intensity's Set: the unit heard i4" heard_in "$log" bb i4
  require "Tab from Set's place: Exposure Timer" key_to 1017 Tab
  require "Tab: the exposure time" key_to 1018 Tab
  typed 6.0 && keys Return
  require "a time typed over the exposure time, confirmed with Enter: its Set enabled" \
    shown 10 'is_enabled 1022 && text_is 1018 6.0'
  require "Tab to the exposure's Set, past Up and Down" key_to 1022 Tab Tab Tab
  require "Space on the exposure's Set: sent, Set disabled" \
    key_press 1022 "$deadline_s" 'is_disabled 1022 && text_is 1018 6.0 && focus_held'
  check "the exposure's Set: the unit heard c0060, then cc" heard_in "$log" i4 c0060 cc
  require "Shift+Tab back from Set's place to Exposure Timer" \
    key_to 1017 shift+Tab shift+Tab shift+Tab shift+Tab
  # Untimed, the shutter stays open until Close: no countdown races the keys below.
  keys space
  require "Space clears Exposure Timer" shown 10 '[ "${checked[1017]}" = 0 ] && focus_on 1017'
  require "Shift+Tab back past the intensity's controls to Open" \
    key_to 1007 shift+Tab shift+Tab shift+Tab shift+Tab
  require "Space on Open, untimed: the shutter opens, Close enabled" \
    key_press 1007 "$deadline_s" 'is_enabled 1008 && is_disabled 1007 && focus_held'
  require "Tab from Open's place: Close" key_to 1008 Tab
  # A script's zz while another program's window has the keyboard: Close is disabled while the
  # panel is inactive, and the holder has the focus for it when the panel is active again.
  xmessage -geometry +0+0 "another program" &
  local other_pid=$!
  require "another program's window takes the keyboard" wait_for 20 eval \
    'other=$(xdotool search --onlyvisible --name "^xmessage$" | head -n 1) && [ -n "$other" ] &&
      timeout 10 xdotool windowactivate --sync "$other" >/dev/null 2>&1'
  ctl --port COM4 send zz
  check "a script's zz meanwhile, through the panel" \
    eval '[ "$ctl_status" = 0 ] && [ "$ctl_out" = "zz ACK" ]'
  require "the panel active again: the focus kept for the disabled Close" \
    eval 'activate && shown 10 "is_disabled 1008 && is_enabled 1007 && focus_held"'
  kill "$other_pid" 2>/dev/null
  wait "$other_pid" 2>/dev/null
  require "Shift+Tab goes back from Close's place to Open" key_to 1007 shift+Tab
  require "Space on Open again" \
    key_press 1007 "$deadline_s" 'is_enabled 1008 && is_disabled 1007 && focus_held'
  require "Tab from Open's place: Close" key_to 1008 Tab
  require "Space on Close: the shutter closes, Open enabled" \
    key_press 1008 "$deadline_s" 'is_disabled 1008 && is_enabled 1007 && focus_held'
  check "Open, the script's zz, Open, Close: the unit heard mm, zz, mm, zz" \
    heard_in "$log" c0060 mm zz mm zz
  require "Shift+Tab back from Close's place to Disconnect" \
    key_to 1004 shift+Tab shift+Tab shift+Tab
  require "Space on Disconnect: back to the disconnected panel" \
    key_press 1004 "$deadline_s" 'is_enabled 1003 && is_disabled 1004 && is_disabled 1005 &&
      focus_held'
  check "Disconnect: the unit heard nn" heard_in "$log" mm zz nn
  require "Tab from Disconnect's place: round to the port list" key_to 1002 Tab
  panel_status=""
  if wait_for "$deadline_s" exit_by_keys; then
    wait "$panel_pid"
    panel_status=$?
  fi
  panel_pid=""
  check "F10 and Enter: Exit ends the panel with status 0" \
    eval '[ "$panel_status" = 0 ] && [ -z "$(panel_window)" ]'
  stop_units
  step_log=$unit_log
}

echo "-- the keyboard alone, against a unit on COM4 --"
keyboard_started=$SECONDS
keyboard_session
echo "    the keyboard session took $((SECONDS - keyboard_started)) s"

simulated_unit_entry

echo "-- uninstall --"
timeout 120 "$wine" "$product_dir/uninstall.exe" /S >"$work/uninstall.log" 2>&1
check "silent uninstall: files, folder and shortcut gone" wait_for "$deadline_s" gone
check "silent uninstall: the Add/Remove Programs entry gone" unregistered

echo "panel end-to-end: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
