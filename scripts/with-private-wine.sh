#!/usr/bin/env bash
# Runs a command with a wine prefix, a home and an X display of its own, made for this run
# and removed afterwards, so that no user's wine or desktop is touched.
set -euo pipefail

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kestrow-wine.XXXXXX")"
export HOME="$scratch/home" WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Tests that must restart the wineserver check that it is this prefix's.
export KESTROW_PRIVATE_WINEPREFIX="$WINEPREFIX"
mkdir -p "$HOME"

xvfb_pid=""
clean_up() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap clean_up EXIT

# COM under wine needs an X display, even for a console program.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 display <&"$display_fd"
export DISPLAY=":$display"

wineboot -i >/dev/null 2>&1
wineserver -w
"$@"
