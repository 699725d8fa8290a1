#!/usr/bin/env bash
# Restarts the wineserver of the tests' own wine prefix (made by scripts/with-private-wine.sh),
# so that wine starts the class of a killed server again. Any other prefix is left alone.
set -euo pipefail
if [ -z "${KESTROW_PRIVATE_WINEPREFIX:-}" ] || [ "${WINEPREFIX:-}" != "$KESTROW_PRIVATE_WINEPREFIX" ]; then
  echo "not the tests' own wine prefix: its wineserver is left alone" >&2
  exit 1
fi
wineserver -k || true
wineserver -w
