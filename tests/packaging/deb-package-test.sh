#!/usr/bin/env bash
# Makes the .deb from a build's install rules and checks it as a user and a packager get it:
# lintian (no error, no warning), its fields and files, its .desktop files (valid, and naming a
# packaged program and icon), its manual pages, copyright file, changelog and metainfo, the
# icon theme's pictures against the drawn 32 x 32 icons, and the packaged programs' answers on
# the command line without a display.
# Usage: deb-package-test.sh BUILD_DIR SOURCE_DIR [--hardened]
# --hardened: the build is the packaged one, so lintian must find its programs hardened too.
set -euo pipefail
build="$1" source="$2" hardened="${3:-}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrow-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=program-answers.sh
. "$(dirname "$0")/program-answers.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb="$(echo "$work"/out/*.deb)"

# lintian runs as root too, and says so on stderr.
lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.log" \
  2>"$work/lintian.err" || { cat "$work/lintian.log" "$work/lintian.err"; fail "lintian reports errors or warnings"; }
if [ "$hardened" = --hardened ] && grep -q 'hardening-' "$work/lintian.log"; then
  cat "$work/lintian.log"
  fail "the packaged programs are not hardened"
fi

version="$(dpkg-deb --field "$deb" Version)"
[ "$(dpkg-deb --field "$deb" Package)" = kestrow ] || fail "the package is not named kestrow"
[ "$(dpkg-deb --field "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "the package is not for this machine's architecture"
[ "$version" = "$(sed -n 's/^X-Kestrow-Version=//p' "$build/app/qt/kestrow.desktop")" ] ||
  fail "the package's version is not the program's"
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' ||
  fail "the package does not depend on Qt's widgets library"

sizes=(16 32 48 64 128)
appstream_id=example.varnworks.kestrow
expected_files() {
  echo "-rwxr-xr-x root/root ./usr/bin/jed-standin"
  echo "-rwxr-xr-x root/root ./usr/bin/kestrow"
  echo "-rw-r--r-- root/root ./usr/share/applications/jed-standin.desktop"
  echo "-rw-r--r-- root/root ./usr/share/applications/kestrow.desktop"
  echo "-rw-r--r-- root/root ./usr/share/doc/kestrow/changelog.gz"
  echo "-rw-r--r-- root/root ./usr/share/doc/kestrow/copyright"
  for size in "${sizes[@]}"; do
    echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/jed-standin.png"
    echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/kestrow.png"
  done
  echo "-rw-r--r-- root/root ./usr/share/man/man1/jed-standin.1.gz"
  echo "-rw-r--r-- root/root ./usr/share/man/man1/kestrow.1.gz"
  echo "-rw-r--r-- root/root ./usr/share/metainfo/$appstream_id.metainfo.xml"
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
  [ -n "$icon" ] || fail "$name names no icon"
  [ -f "$root/usr/share/icons/hicolor/32x32/apps/$icon.png" ] ||
    fail "$name shows the icon $icon, which the package lacks"
done

for program in kestrow jed-standin; do
  page="$root/usr/share/man/man1/$program.1.gz"
  report="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/$program.txt")" ||
    fail "man cannot show $program(1): $report"
  [ -z "$report" ] || fail "$program(1): $report"
  grep -q "^NAME" "$work/$program.txt" && grep -q "^SYNOPSIS" "$work/$program.txt" ||
    fail "$program(1) lacks its NAME or SYNOPSIS"
  grep -q -- "--version" "$work/$program.txt" || fail "$program(1) does not describe --version"
done

zcat "$root/usr/share/doc/kestrow/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not the package's version"
diff <(sed -n '/^License: Expat$/,$p' "$root/usr/share/doc/kestrow/copyright" | tail -n +2 |
       sed 's/^ //; s/^\.$//') <(sed -n '/^Permission/,$p' "$source/LICENSE") ||
  fail "the copyright file does not carry the licence's text"

metainfo="$root/usr/share/metainfo/$appstream_id.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli finds the metainfo invalid"; }
! grep -q '^ *[EW]:' "$work/appstream.log" ||
  { cat "$work/appstream.log"; fail "appstreamcli reports errors or warnings on the metainfo"; }
grep -q "<launchable type=\"desktop-id\">kestrow.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch kestrow.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo lacks this release"

# ImageMagick's -scale mixes pixels by area as the drawing script does, to within rounding.
check_icons() {
  local name="$1" drawn="$2"
  for size in "${sizes[@]}"; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$name.png"
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] ||
      fail "the ${size} px $name icon is not a ${size} x ${size} PNG"
    convert "$drawn" -scale "${size}x${size}" "$work/drawn.png"
    differing="$(compare -fuzz 1% -metric AE "$icon" "$work/drawn.png" null: 2>&1)" || true
    [ "$differing" = 0 ] || fail "the ${size} px $name icon differs from its drawing in $differing pixels"
  done
}
check_icons kestrow "$source/app/qt/resources/kestrow-icon.xpm"
check_icons jed-standin "$source/standin/view/resources/jed-standin-icon-32.png"

# --help and --version must answer before the window system is needed.
answers=(
  "kestrow|--help|0|out|usage: kestrow [--help] [--version]"
  "kestrow|--version|0|out|kestrow $version"
  "kestrow|-platform offscreen --bogus|1|err|kestrow: unknown argument \"--bogus\""
  "kestrow|-platform offscreen level.json|1|err|kestrow: unknown argument \"level.json\""
  "jed-standin|--help|0|out|usage: jed-standin [--headless] [--level FILE] [--save-on-exit FILE]"
  "jed-standin|--version|0|out|jed-standin $version"
  "jed-standin|--headless --bogus|1|err|jed-standin: unknown option \"--bogus\""
)
# Without a display, as a login on the console has none.
run_packaged() {
  local program="$1"
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$root/usr/bin/$program" "$@"
}
check_answers run_packaged "${answers[@]}"
echo "The package checks passed."
