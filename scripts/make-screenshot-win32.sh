#!/usr/bin/env bash
# Regenerates docs/kestrow-window-win32.png: the Win32 window at start under wine, over the
# stand-in editor's sample level called in-process, in a private wine prefix and X display where
# wine draws the window's frame itself.
# Usage: scripts/make-screenshot-win32.sh [Windows build dir, default build/windows, built]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" != "--in-private-wine" ]; then
  build="$(cd "${1:-$root/build/windows}" && pwd)"
  "$root/scripts/install-deps.sh" --tests
  exec "$root/scripts/with-private-wine.sh" "$0" --in-private-wine "$build"
fi
build="$2"
program="$build/tests/app/win32/win32_sample_window.exe"
picture="$root/docs/kestrow-window-win32.png"
# The window's outer place and size.
window_box="182x180+200+108"

fail() {
  echo "make-screenshot-win32: $*" >&2
  exit 1
}

# No window manager runs here: wine draws caption and frame as Windows does.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wine "$program" &
program_pid=$!
trap 'kill "$program_pid" 2>/dev/null || true' EXIT

has_window() { xdotool search --onlyvisible --name '^Kestrow \(ver\. 1\)$' >/dev/null 2>&1; }
for ((tries = 0; tries < 300; ++tries)); do
  has_window && break
  sleep 0.1
done
has_window || fail "the window did not open"
# Time for the first activation's refresh and the paint; nothing outside the window tells.
sleep 2

mkdir -p "$(dirname "$picture")"
import -silent -window root -crop "$window_box" +repage "$picture"
echo "wrote $picture"
