#!/usr/bin/env bash
# Makes the Windows installer and zip from this build's install rules, checks that the zip holds
# the staged files, and tries the installer under wine in a prefix of its own, and one whose
# stand-in editor is a placeholder that fails to register.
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
  cmake --install "$build" --component "$component" --prefix "$stage/$component" >/dev/null
done
cmake -DSTAGE_DIR="$stage" -DWORK_DIR="$work/packaging" -DOUTPUT_DIR="$packages" "$@"

setup="$(echo "$packages"/*-setup.exe)"
zip="$(echo "$packages"/*.zip)"
top="$(basename "$zip" .zip)"
in_zip="$(cmake -E tar tf "$zip" | grep -v '/$' | sort)"
staged="$(cd "$stage" && find kestrow standin -type f | sed "s|^[^/]*|$top|" | sort)"
if [ "$in_zip" != "$staged" ]; then
  echo "FAIL: the zip does not hold the staged files" >&2
  diff <(echo "$staged") <(echo "$in_zip") >&2
  exit 1
fi

# An installer whose stand-in editor is the placeholder, to make its registration fail.
failing="$work/failing-stage"
cp -r "$stage" "$failing"
install "$placeholder" "$(find "$failing/standin" -name jed-standin.exe)"
cmake -DSTAGE_DIR="$failing" -DWORK_DIR="$work/failing-packaging" \
  -DOUTPUT_DIR="$work/failing-packages" "$@"

"$with_private_wine" "$here/windows-installer-checks.sh" "$setup" \
  "$(echo "$work"/failing-packages/*-setup.exe)" "$stage"
