#!/usr/bin/env bash
# Sets up and builds Tessaro, then runs every benchmark (bench/bench_*) offscreen, each against a
# practice server of its own in a temporary folder, and prints their figures. Name benchmarks to
# run only those: bash scripts/bench.sh bench_navigator bench_exportwizard
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$top/scripts/setup.sh"
build="${TESSARO_BUILD_DIR:-$top/build}"
export QT_QPA_PLATFORM=offscreen
export TESSARO_SPLASH_WAIT_MS=0
if [ "$#" -gt 0 ]; then
  benches=("$@")
else
  benches=()
  for b in "$build"/bin/bench_*; do benches+=("$(basename "$b")"); done
fi
for b in "${benches[@]}"; do
  echo "== $b"
  "$build/bin/$b"
done
