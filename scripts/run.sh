#!/usr/bin/env bash
# The main job: the stand-in editor with its sample level, and Kestrow beside it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set; run it in a desktop session." >&2
  exit 1
fi
"$root/scripts/install-deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROW_TESTS=OFF -DKESTROW_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target jed-standin kestrow

ready="$(mktemp)"
"$build/standin/view/jed-standin" "$@" >"$ready" &
editor=$!
trap 'kill "$editor" 2>/dev/null || true; rm -f "$ready"' EXIT
until grep -q "serving" "$ready"; do
  kill -0 "$editor" 2>/dev/null || { cat "$ready"; exit 1; }
  sleep 0.1
done

echo "In the editor window, click a wall of the room to select it; then switch to Kestrow."
echo "In Kestrow pick a mode (RADIUS, LENGTH, INCREMENT), set the numbers and press CREATE."
"$build/app/qt/kestrow"
