#!/usr/bin/env bash
# Under wine (a prefix made for this run): the shipped programs' answers on the command line; a
# silent install without and with the stand-in editor, each checked for its files, Start-menu
# entries, the uninstaller's registry entry and JED.App's registration (with the level kept in
# the user's Documents\Kestrow, made on first start and saved on exit), then a silent uninstall
# that must leave none of them but the user's level; an install over an older and over the same
# version, which must leave one entry; and an install whose stand-in cannot register, which
# must fail.
# Usage: windows-installer-checks.sh SETUP_EXE FAILING_SETUP_EXE OLDER_SETUP_EXE STAGE_DIR
set -euo pipefail
setup="$1" failing_setup="$2" older_setup="$3" stage="$4"
drive="$WINEPREFIX/drive_c"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
shortcut="$menu/Kestrow.lnk"
level_shortcut="$menu/Kestrow stand-in level folder.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrow'
class_key='HKLM\Software\Classes\JED.App'
class_id='{24259020-97FA-4671-89B7-12AC781D3ACF}'
server_key="HKLM\\Software\\Classes\\CLSID\\$class_id\\LocalServer32"
homepage='https://varnworks.example/'
version="$(sed -n 's/^Kestrow \([0-9.]*\) for Windows.*/\1/p' "$stage/kestrow/README.txt" | tr -d '\r')"

fail() {
  echo "FAIL: $case_name: $*" >&2
  exit 1
}
# shellcheck source=program-answers.sh
. "$(dirname "$0")/program-answers.sh"

# Under a loaded machine wine now and then fails to start a program at all, which reads as a key
# or value that is not there: a query that fails is asked again before it counts.
reg_query() {
  for _ in 1 2 3; do
    wine reg query "$@" 2>/dev/null && return 0
  done
  return 1
}
has_key() { reg_query "$1" >/dev/null; }
# The data of a registry value, as reg prints it.
value_of() { reg_query "$1" /v "$2" | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
default_value_of() { reg_query "$1" /ve | tr -d '\r' | sed -n 's/^ *(Default) *REG_[A-Z_]* *//p'; }

documents_windows="$(wine cmd /c echo '%USERPROFILE%\Documents' | tr -d '\r')"
level_folder="$(winepath -u "$documents_windows\\Kestrow" | tr -d '\r')"
level_file="$level_folder/level.json"

case_name="the programs' command lines"
echo "== $case_name"
answers=(
  "kestrow/kestrow.exe|--help|0|out|usage: kestrow [--help | /?] [--version]"
  "kestrow/kestrow.exe|/?|0|out|usage: kestrow [--help | /?] [--version]"
  "kestrow/kestrow.exe|--version|0|out|kestrow $version"
  "kestrow/kestrow.exe|--level|1|err|kestrow: unknown argument \"--level\""
  "standin/bin/jed-standin.exe|/?|0|out|Serves a level as the automation object JED.App; without --level, a sample room."
  "standin/bin/jed-standin.exe|--version|0|out|jed-standin $version"
)
run_staged() {
  local program="$1"
  shift
  wine "$stage/$program" "$@"
}
check_answers run_staged "${answers[@]}"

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
  [ ! -e "$level_shortcut" ] || fail "the level folder's shortcut is left behind"
  ! has_key "$uninstall_key" || fail "the uninstaller entry is left behind"
  ! has_key "$class_key" || fail "JED.App is still registered"
}

# One entry in Add/Remove Programs, naming this version, its size and its web pages.
check_entry() {
  local folder="$1"
  [ "$(reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
       tr -d '\r' | grep -cE '^ *DisplayName +REG_SZ +Kestrow$')" = 1 ] ||
    fail "not one uninstaller entry"
  [ "$(value_of "$uninstall_key" DisplayVersion)" = "$version" ] || fail "the entry is not for $version"
  value_of "$uninstall_key" UninstallString |
    grep -qiF "$(winepath -w "$folder" | tr -d '\r')\\uninstall.exe" ||
    fail "no uninstaller entry for $folder"
  local size
  size="$(value_of "$uninstall_key" EstimatedSize)"
  [ -n "$size" ] && [ $((size)) -ge 1000 ] || fail "EstimatedSize is \"$size\", not the installed KiB"
  [ "$(value_of "$uninstall_key" URLInfoAbout)" = "$homepage" ] || fail "no URLInfoAbout"
  [ "$(value_of "$uninstall_key" HelpLink)" = "$homepage" ] || fail "no HelpLink"
}

# The stand-in's registration keeps its level in the user's documents: a client's first start
# makes it from the sample room, and the server's end writes it.
check_kept_level() {
  has_key "$class_key" || fail "JED.App is not registered"
  default_value_of "$server_key" |
    grep -qF -- "\"--level\" \"$documents_windows\\Kestrow\\level.json\" \"--save-on-exit\" \"$documents_windows\\Kestrow\\level.json\"" ||
    fail "JED.App is not registered with the level in Documents: $(default_value_of "$server_key")"
  [ -d "$level_folder" ] || fail "no Documents\\Kestrow folder"
  grep -qa 'Kestrow' "$level_shortcut" || fail "no Start-menu entry for the level folder"
  rm -f "$level_file"
  printf 'var app = new ActiveXObject("JED.App");\nWScript.Echo(app.Version);\n' >"$WINEPREFIX/start.js"
  [ "$(wine cscript //nologo "$(winepath -w "$WINEPREFIX/start.js")" | tr -d '\r')" = 8.5 ] ||
    fail "a script cannot start the registered stand-in"
  for _ in $(seq 100); do [ -s "$level_file" ] && break; sleep 0.2; done
  grep -q '"sectors"' "$level_file" || fail "the stand-in did not save its level on exit"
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
  check_entry "$folder"
  if [ "$registers" = yes ]; then
    check_kept_level
  else
    ! has_key "$class_key" || fail "JED.App is registered without the stand-in"
    [ ! -e "$level_shortcut" ] || fail "a level folder entry without the stand-in"
  fi
  uninstall_from "$folder"
}

check_case "default install" "$drive/Program Files/Kestrow" kestrow no /S
# wine quotes an argument with a space, which NSIS's /D= does not take.
check_case "with the stand-in, in a folder of its own" "$drive/Tools/Kestrow" "kestrow standin" yes \
  /S /STANDIN '/D=C:\Tools\Kestrow'
case_name="the user's level after the uninstall"
grep -q '"sectors"' "$level_file" || fail "the uninstall removed the user's level"
rm -rf "$level_folder"

case_name="over an older version, then over the same"
echo "== $case_name"
wine "$older_setup" /S /STANDIN || fail "the older installer exited with $?"
wineserver -w
[ "$(value_of "$uninstall_key" DisplayVersion)" = 0.9.0.0 ] || fail "the older version is not installed"
for _ in older same; do
  wine "$setup" /S /STANDIN || fail "the installer exited with $?"
  wineserver -w
  check_entry "$drive/Program Files/Kestrow"
  diff <(expected_files kestrow standin | sort) <(cd "$drive/Program Files/Kestrow" && find . -type f | sort) ||
    fail "the installed files differ from the staged ones"
  has_key "$class_key" || fail "JED.App is not registered"
done
uninstall_from "$drive/Program Files/Kestrow"
rm -rf "$level_folder"

case_name="a stand-in that cannot register"
echo "== $case_name"
if KESTROW_PLACEHOLDER_REGISTRATION_FAILURE=5 wine "$failing_setup" /S /STANDIN; then
  fail "the installer reported success"
fi
wineserver -w
uninstall_from "$drive/Program Files/Kestrow"
echo "All installer checks passed."
