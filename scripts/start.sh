#!/usr/bin/env bash
# Sets up and builds Tessaro, then starts it. Arguments are passed to the program
# (its one optional argument names the script trace file).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$top/scripts/setup.sh"
program="${TESSARO_BUILD_DIR:-$top/build}/bin/tessaro"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set):"
  echo "starting Tessaro on a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"
