#!/usr/bin/env bash
# Regenerates docs/installer-*.png: each page of the Windows installer, and the uninstaller's
# first, as a user steps through them with the stand-in option ticked, under wine in a private
# wine prefix and X display where wine draws the window's frame itself.
# Usage: scripts/make-screenshots-installer.sh [Windows build dir, default build/windows]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" != "--in-private-wine" ]; then
  build="$(cd "${1:-$root/build/windows}" && pwd)"
  "$root/scripts/install-deps.sh" --tests
  cmake --build "$build" -j 4 --target windows-packages >/dev/null
  exec "$root/scripts/with-private-wine.sh" "$0" --in-private-wine "$build"
fi
build="$2"
setup="$(echo "$build"/packages/*-setup.exe)"
uninstaller="$WINEPREFIX/drive_c/Program Files/Kestrow/uninstall.exe"
docs="$root/docs"

fail() {
  echo "make-screenshots-installer: $*" >&2
  exit 1
}

# Polls the command up to 60 seconds; whether it succeeded.
wait_for() {
  for ((tries = 0; tries < 600; ++tries)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
window=""
find_window() {
  window="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)"
  [ -n "$window" ]
}
shoot() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # shellcheck disable=SC2153 # set by the eval
  import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$1.png"
}
# A new page is painted when two pictures in a row agree and differ from the last page's.
is_new_page() {
  shoot last
  if cmp -s "$shots/last.png" "$shots/before.png" && ! cmp -s "$shots/last.png" "$shots/page.png"; then
    return 0
  fi
  mv "$shots/last.png" "$shots/before.png"
  return 1
}
# Waits for the next page, keeps its picture as docs/NAME.png, then presses the keys.
page() {
  local name="$1"
  shift
  wait_for is_new_page || fail "the page $name did not appear"
  cp "$shots/last.png" "$shots/page.png"
  cp "$shots/last.png" "$docs/$name.png"
  echo "wrote docs/$name.png"
  for key in "$@"; do
    xdotool key --window "$window" "$key"
    sleep 0.3
  done
}

wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wine "$setup" &
wait_for find_window '^Kestrow Setup$' || fail "the installer did not open"
xdotool windowfocus "$window"
touch "$shots/page.png" "$shots/before.png"
page installer-1-welcome Return
page installer-2-components Down space
page installer-2-components Return
page installer-3-folder Return
page installer-4-progress Return
page installer-5-finish Return
wait
[ -f "$uninstaller" ] || fail "the installer did not install"

wine "$uninstaller" &
wait_for find_window '^Kestrow Uninstall' || fail "the uninstaller did not open"
xdotool windowfocus "$window"
rm -f "$shots/page.png" "$shots/before.png"
touch "$shots/page.png" "$shots/before.png"
page uninstaller-confirm Return
wait
