#!/usr/bin/env bash
# Cross-builds the Windows programs and makes their packages in build/windows-package/packages:
# the installer Kestrow-<version>-win64-setup.exe and the zip Kestrow-<version>-win64.zip, with
# the programs stripped; the build keeps their debug information in .debug files beside them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --windows

build="$root/build/windows-package"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROW_TESTS=OFF -DKESTROW_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target windows-packages
ls "$build"/packages/*-setup.exe "$build"/packages/*.zip
