#!/usr/bin/env bash
# Makes the .deb from this build's install rules and checks it as a user gets it: its fields
# and files, its .desktop files (valid, and naming a packaged program and icon), and the icon
# theme's pictures against the drawn 32 x 32 icon.
# Usage: deb-package-test.sh BUILD_DIR RESOURCES_DIR
set -euo pipefail
build="$1" resources="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrow-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb="$(echo "$work"/out/*.deb)"

[ "$(dpkg-deb --field "$deb" Package)" = kestrow ] || fail "the package is not named kestrow"
[ "$(dpkg-deb --field "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "the package is not for this machine's architecture"
[ "$(dpkg-deb --field "$deb" Version)" = "$(sed -n 's/^X-Kestrow-Version=//p' \
  "$build/app/qt/kestrow.desktop")" ] || fail "the package's version is not the program's"
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' ||
  fail "the package does not depend on Qt's widgets library"

sizes=(16 32 48 64 128)
expected_files() {
  echo "-rwxr-xr-x root/root ./usr/bin/jed-standin"
  echo "-rwxr-xr-x root/root ./usr/bin/kestrow"
  echo "-rw-r--r-- root/root ./usr/share/applications/jed-standin.desktop"
  echo "-rw-r--r-- root/root ./usr/share/applications/kestrow.desktop"
  for size in "${sizes[@]}"; do
    echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/kestrow.png"
  done
}
diff <(expected_files | sort -k3) <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort -k3) ||
  fail "the package's files differ from the expected ones"

root="$work/root"
dpkg-deb --extract "$deb" "$root"
for entry in "$root"/usr/share/applications/*.desktop; do
  name="$(basename "$entry")"
  report="$(desktop-file-validate "$entry" 2>&1)" || fail "$name is not valid: $report"
  [ -z "$report" ] || fail "$name: $report"
  program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  [ -x "$root/usr/bin/$program" ] || fail "$name starts $program, which the package lacks"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  [ -z "$icon" ] || [ -f "$root/usr/share/icons/hicolor/32x32/apps/$icon.png" ] ||
    fail "$name shows the icon $icon, which the package lacks"
done

# ImageMagick's -scale mixes pixels by area as the drawing script does, to within rounding.
for size in "${sizes[@]}"; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/kestrow.png"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] ||
    fail "the ${size} px icon is not a ${size} x ${size} PNG"
  convert "$resources/kestrow-icon.xpm" -scale "${size}x${size}" "$work/drawn.png"
  differing="$(compare -fuzz 1% -metric AE "$icon" "$work/drawn.png" null: 2>&1)" || true
  [ "$differing" = 0 ] || fail "the ${size} px icon differs from the drawn icon in $differing pixels"
done
echo "The package checks passed."
