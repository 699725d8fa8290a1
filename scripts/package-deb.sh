#!/usr/bin/env bash
# Makes the Linux package, build/package/packages/kestrow_<version>_<architecture>.deb, with
# both programs, their .desktop files, icons, manual pages and metainfo, the copyright file
# and the changelog; the programs stripped, the build keeping them as linked and their debug
# information in .debug files beside them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --deb

build="$root/build/package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROW_TESTS=OFF -DKESTROW_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages"
