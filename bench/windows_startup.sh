#!/usr/bin/env bash
# The Windows panel's start-up under Wine against a one-combo Win32 dialog under Wine, both
# measured by the native orvane_startup_bench on the X server of DISPLAY:
#
#   bench/windows_startup.sh NATIVE_BUILD CROSS_BUILD [ROUNDS]
#
# NATIVE_BUILD holds bench/orvane_startup_bench, CROSS_BUILD app/OrvaneGUIV2.exe and
# bench/orvane_reference_dialog_win32.exe (a cross build with -DORVANE_BUILD_BENCH=ON).
# WINEPREFIX must name a prefix that has been started; the panel is started with no port named,
# so that it lists what the prefix offers and connects to nothing.
set -euo pipefail
native=$(realpath "$1")
cross=$(realpath "$2")
rounds=${3:-10}
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to run in}"
: "${DISPLAY:?DISPLAY must name an X server with the Damage extension}"

# The bench launches a program without arguments and measures the process it starts: wine,
# which keeps that process for the .exe. The scripts live in the cross build, not in a folder
# other users share.
wrappers=$cross/bench/wine-wrappers
mkdir -p "$wrappers"
for program in app/OrvaneGUIV2.exe bench/orvane_reference_dialog_win32.exe; do
  name=$(basename "$program" .exe)
  printf '#!/bin/sh\nexec wine %q\n' "$cross/$program" >"$wrappers/$name"
  chmod +x "$wrappers/$name"
done
"$native/bench/orvane_startup_bench" "$rounds" "$wrappers/OrvaneGUIV2" \
  "$wrappers/orvane_reference_dialog_win32"
