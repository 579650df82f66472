#!/usr/bin/env bash
# Draws the documentation's screenshots into docs/screenshots/: builds the shots program (a build
# folder with the app tests, made like scripts/setup.sh makes it when there is none) and runs it on
# Qt's offscreen platform at screen scales 1 and 2. Each run starts a fresh practice server with its
# clock stopped at a fixed time, so running it again redraws the same pictures; run it after a
# change to the windows and commit what changed.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSARO_BUILD_DIR:-$top/build}"
out="$top/docs/screenshots"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TESSARO_BUILD_TYPE:-RelWithDebInfo}"
fi
if ! cmake --build "$build" --target tessaro_shots -- -j2; then
  echo "Could not build tessaro_shots: the build folder $build needs the app tests" \
    "(TESSARO_TEST_MODULES empty or naming app)." >&2
  exit 1
fi

mkdir -p "$out"
for scale in 1 2; do
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$scale" TESSARO_SPLASH_WAIT_MS=0 \
    "$build/tests/bin/tessaro_shots" "$out"
done
if command -v optipng >/dev/null 2>&1; then
  optipng -quiet -o2 "$out"/*.png
fi
echo "Screenshots in $out"
