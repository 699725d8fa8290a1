#!/usr/bin/env bash
# Makes the Windows installer and zip from this build's install rules, checks that the zip holds
# the staged files, stripped, and tries the installer under wine in a prefix of its own, with an
# older version's installer to install over and one whose stand-in editor is a placeholder that
# fails to register.
# Usage: windows-installer-test.sh BUILD_DIR PLACEHOLDER_EXE WITH_PRIVATE_WINE PACKAGE_ARGUMENTS...
set -euo pipefail
build="$1" placeholder="$2" with_private_wine="$3"
shift 3
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrow-installer.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
packages="$work/packages"

for component in kestrow standin; do
  cmake --install "$build" --component "$component" --prefix "$stage/$component" --strip >/dev/null
done
cmake -DSTAGE_DIR="$stage" -DWORK_DIR="$work/packaging" -DOUTPUT_DIR="$packages" "$@"

setup="$(echo "$packages"/*-setup.exe)"
# Windows scales a setup that does not say it is DPI-aware, and blurs it.
grep -qa '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' \
  "$setup" || { echo "FAIL: the installer is not DPI-aware" >&2; exit 1; }
zip="$(echo "$packages"/*.zip)"
top="$(basename "$zip" .zip)"
in_zip="$(cmake -E tar tf "$zip" | grep -v '/$' | sort)"
staged="$(cd "$stage" && find kestrow standin -type f | sed "s|^[^/]*|$top|" | sort)"
if [ "$in_zip" != "$staged" ]; then
  echo "FAIL: the zip does not hold the staged files" >&2
  diff <(echo "$staged") <(echo "$in_zip") >&2
  exit 1
fi

for program in "$stage"/*/kestrow.exe "$stage"/*/*/jed-standin.exe; do
  [ "$(x86_64-w64-mingw32-nm "$program" 2>&1)" = "x86_64-w64-mingw32-nm: $program: no symbols" ] ||
    { echo "FAIL: $(basename "$program") is not stripped" >&2; exit 1; }
done
grep -q "Permission is hereby granted" "$stage/kestrow/LICENSE.txt" ||
  { echo "FAIL: the packages lack the licence" >&2; exit 1; }

# The same files as an older version, to install this one over.
older_arguments=()
for argument in "$@"; do
  case "$argument" in
    -DVERSION=* | -DPACKAGE_NAME=*) ;;
    *) older_arguments+=("$argument") ;;
  esac
done
cmake -DSTAGE_DIR="$stage" -DWORK_DIR="$work/older-packaging" -DOUTPUT_DIR="$work/older-packages" \
  -DVERSION=0.9.0.0 -DPACKAGE_NAME=Kestrow-0.9.0.0-win64 "${older_arguments[@]}"

# An installer whose stand-in editor is the placeholder, to make its registration fail.
failing="$work/failing-stage"
cp -r "$stage" "$failing"
install "$placeholder" "$(find "$failing/standin" -name jed-standin.exe)"
cmake -DSTAGE_DIR="$failing" -DWORK_DIR="$work/failing-packaging" \
  -DOUTPUT_DIR="$work/failing-packages" "$@"

"$with_private_wine" "$here/windows-installer-checks.sh" "$setup" \
  "$(echo "$work"/failing-packages/*-setup.exe)" "$(echo "$work"/older-packages/*-setup.exe)" "$stage"
