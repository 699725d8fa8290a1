#!/usr/bin/env bash
# Under wine (a prefix made for this run): a silent install without and with the stand-in
# editor, each checked for its files, the Start-menu shortcut, the uninstaller's registry entry
# and JED.App's registration, then a silent uninstall that must leave none of them; and an
# install whose stand-in cannot register, which must fail.
# Usage: windows-installer-checks.sh SETUP_EXE FAILING_SETUP_EXE STAGE_DIR
set -euo pipefail
setup="$1" failing_setup="$2" stage="$3"
drive="$WINEPREFIX/drive_c"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Kestrow.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrow'
class_key='HKLM\Software\Classes\JED.App'

fail() {
  echo "FAIL: $case_name: $*" >&2
  exit 1
}

has_key() { wine reg query "$1" >/dev/null 2>&1; }

expected_files() {
  for component in "$@"; do (cd "$stage/$component" && find . -type f); done
  echo ./uninstall.exe
}

uninstall_from() {
  local folder="$1"
  wine "$folder/uninstall.exe" /S || fail "the uninstaller exited with $?"
  wineserver -w
  [ ! -e "$folder" ] || fail "left behind: $(find "$folder")"
  [ ! -e "$shortcut" ] || fail "the shortcut is left behind"
  ! has_key "$uninstall_key" || fail "the uninstaller entry is left behind"
  ! has_key "$class_key" || fail "JED.App is still registered"
}

# A case: its name, the folder it installs to, the components it installs, whether JED.App is
# registered, then the installer's options.
check_case() {
  case_name="$1"
  local folder="$2" components="$3" registers="$4"
  shift 4
  echo "== $case_name"
  wine "$setup" "$@" || fail "the installer exited with $?"
  wineserver -w

  # shellcheck disable=SC2086
  diff <(expected_files $components | sort) <(cd "$folder" && find . -type f | sort) ||
    fail "the installed files differ from the staged ones"
  [ -f "$shortcut" ] || fail "no Start-menu shortcut"
  grep -qa 'kestrow\.exe' "$shortcut" || fail "the shortcut does not start kestrow.exe"
  wine reg query "$uninstall_key" /v UninstallString | tr -d '\r' |
    grep -qiF "$(winepath -w "$folder" | tr -d '\r')\\uninstall.exe" ||
    fail "no uninstaller entry for $folder"
  if [ "$registers" = yes ]; then
    has_key "$class_key" || fail "JED.App is not registered"
  else
    ! has_key "$class_key" || fail "JED.App is registered without the stand-in"
  fi
  uninstall_from "$folder"
}

check_case "default install" "$drive/Program Files/Kestrow" kestrow no /S
# wine quotes an argument with a space, which NSIS's /D= does not take.
check_case "with the stand-in, in a folder of its own" "$drive/Tools/Kestrow" "kestrow standin" yes \
  /S /STANDIN '/D=C:\Tools\Kestrow'

case_name="a stand-in that cannot register"
echo "== $case_name"
if KESTROW_PLACEHOLDER_REGISTRATION_FAILURE=5 wine "$failing_setup" /S /STANDIN; then
  fail "the installer reported success"
fi
wineserver -w
uninstall_from "$drive/Program Files/Kestrow"
echo "All installer checks passed."
