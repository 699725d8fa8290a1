#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with, and with one option also:
#   --deb      what making the .deb needs
#   --windows  what cross-building the Windows programs and making their installer needs
#   --tests    what the tests need (all of the above among them)
# Skips what is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev nlohmann-json3-dev
  fonts-dejavu-core
)
# CPack finds the libraries' packages with dpkg-shlibdeps, which needs file.
deb_packages=(dpkg-dev file)
# widl compiles the stand-in's type library against the system interfaces' IDL files and
# stdole2.tlb, which only wine's development files carry.
windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools libwine-dev nsis)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool openbox x11-utils imagemagick
  locales
  googletest wine wine64 fonts-wine
  desktop-file-utils lintian appstream man-db
  "${deb_packages[@]}" "${windows_packages[@]}"
)
case "${1:-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  --deb) packages+=("${deb_packages[@]}") ;;
  --windows) packages+=("${windows_packages[@]}") ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests read numbers in a locale whose decimal symbol is a comma, and in one whose symbol
# (U+066B) takes two bytes.
if [ "${1:-}" = "--tests" ]; then
  for name in de_DE ps_AF; do
    locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8$" || as_root localedef -i "$name" -f UTF-8 "$name.UTF-8"
  done
fi
