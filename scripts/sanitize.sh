#!/usr/bin/env bash
# Sets up, builds Tessaro with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs every test under them (leak reports off: the platform libraries keep caches to the end).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TESSARO_BUILD_DIR="$top/build-asan" TESSARO_BUILD_TYPE=Debug TESSARO_CMAKE_ARGS="-DTESSARO_SANITIZE=ON" \
  bash "$top/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$top/build-asan" --output-on-failure --parallel "$(nproc)" "$@"
