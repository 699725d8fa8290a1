#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests with mingw-w64 and runs the tests under
# wine, in a wine prefix and X display made for the run and removed afterwards.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --tests

build="$root/build/windows"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKESTROW_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
"$root/scripts/with-private-wine.sh" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
