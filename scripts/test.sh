#!/usr/bin/env bash
# Sets up and builds Tessaro, then runs every test with CTest on Qt's offscreen platform.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$top/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${TESSARO_BUILD_DIR:-$top/build}" --output-on-failure --parallel "$(nproc)" "$@"
