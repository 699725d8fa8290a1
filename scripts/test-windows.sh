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
# private prefix. With many wine programs starting at once, wine now and then fails to start one
# at all (a test that ends at once with no output, or a COM server that never starts): the
# suite runs at most eight at a time, and a failed test is run once more before it counts.
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
"$root/scripts/with-private-wine.sh" bash -c '
  ctest --test-dir "$1" --output-on-failure -j "$2" --repeat until-pass:2 --timeout 600 &&
    wine "$1/bench/windows/com_run_bench.exe" 2 2000 &&
    wine "$1/bench/windows/close_time_bench.exe" 1' - "$build" "$jobs"
