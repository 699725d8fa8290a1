#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test, the end-to-end runs in a real X
# server included, then checks the .deb of the release build, then the Windows build's tests
# under wine, then the fuzzers' short runs in a clang build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --tests

jobs="$(nproc)"
build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKESTROW_WERROR=ON -DKESTROW_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

# The .deb as it ships, from the release build: its programs must be hardened as well.
"$root/scripts/package-deb.sh"
"$root/tests/packaging/deb-package-test.sh" "$root/build/package" "$root" --hardened

"$root/scripts/test-windows.sh"

fuzz="$root/build/fuzz"
CXX=clang++ cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROW_FUZZ=ON \
  -DKESTROW_BENCH=OFF >/dev/null
cmake --build "$fuzz" -j "$jobs"
ctest --test-dir "$fuzz" --output-on-failure -L 'fuzz|memory' --timeout 600
