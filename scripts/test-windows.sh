#!/usr/bin/env bash
# Cross-builds the Windows programs, their tests and the benchmark with mingw-w64 and runs the
# tests and the benchmark under wine, in a wine prefix and X display made for the run and
# removed afterwards.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --tests

build="$root/build/windows"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKESTROW_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
# The tests, then brief runs of the COM and closing benchmarks (bench/README.md), in the same
# private prefix.
"$root/scripts/with-private-wine.sh" bash -c '
  ctest --test-dir "$1" --output-on-failure -j "$(nproc)" --timeout 600 &&
    wine "$1/bench/windows/com_run_bench.exe" 2 2000 &&
    wine "$1/bench/windows/close_time_bench.exe" 1' - "$build"
