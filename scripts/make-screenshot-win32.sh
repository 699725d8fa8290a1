#!/usr/bin/env bash
# Regenerates docs/kestrow-window-win32.png: kestrow.exe at start under wine, beside
# jed-standin.exe registered as JED.App with its sample level, in a private wine prefix and X
# display where wine draws the window's frame itself.
# Usage: scripts/make-screenshot-win32.sh [Windows build dir with its tests, default
#        build/windows, built]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" != "--in-private-wine" ]; then
  build="$(cd "${1:-$root/build/windows}" && pwd)"
  "$root/scripts/install-deps.sh" --tests
  exec "$root/scripts/with-private-wine.sh" "$0" --in-private-wine "$build"
fi
build="$2"
kestrow="$build/app/win32/kestrow.exe"
standin="$build/standin/com/jed-standin.exe"
# Reads the window's panel from inside wine, where X shows only its pixels.
probe="$build/tests/e2e/wine/e2e_wine_probe.exe"
picture="$root/docs/kestrow-window-win32.png"
# The window's outer place and size, and the sample level's selection.
window_box="182x180+200+108"
start_panel="panel=0 3"

fail() {
  echo "make-screenshot-win32: $*" >&2
  exit 1
}

# Polls the command up to 30 seconds; whether it succeeded.
wait_for() {
  for ((tries = 0; tries < 300; ++tries)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# No window manager runs here: wine draws caption and frame as Windows does.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wine "$standin" /regserver || fail "jed-standin.exe did not register"
wine "$kestrow" &
program_pid=$!
trap 'kill "$program_pid" 2>/dev/null || true' EXIT

has_window() { xdotool search --onlyvisible --name '^Kestrow \(ver\. 1\)$' >/dev/null 2>&1; }
shows_selection() { [ "$(wine "$probe" panel 2>/dev/null | tr -d '\r')" = "$start_panel" ]; }
wait_for has_window || fail "the window did not open"
wait_for shows_selection || fail "the panel did not show the editor's selection"

# The paint is done when two pictures in a row agree.
shots="$(mktemp -d)"
trap 'kill "$program_pid" 2>/dev/null || true; rm -rf "$shots"' EXIT
shoot() { import -silent -window root -crop "$window_box" +repage "$shots/$1.png"; }
is_painted() {
  shoot last
  cmp -s "$shots/last.png" "$shots/before.png" && return 0
  mv "$shots/last.png" "$shots/before.png"
  return 1
}
shoot before
wait_for is_painted || fail "the window's picture did not settle"

mkdir -p "$(dirname "$picture")"
mv "$shots/last.png" "$picture"
echo "wrote $picture"
