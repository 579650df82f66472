#!/usr/bin/env bash
# Sets up and builds Tessaro, then runs every benchmark (bench/bench_*) offscreen, each against a
# practice server of its own in a temporary folder. Every figure is the median of several runs and
# is printed with its goal, met or not; the figures are gathered again at the end. Name benchmarks
# to run only those: bash scripts/bench.sh bench_navigator bench_exportwizard
# Exit status: 0 when every benchmark ran and met its goals.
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
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
failed=()
for b in "${benches[@]}"; do
  echo "== $b"
  if ! "$build/bin/$b" 2>&1 | tee -a "$log"; then
    failed+=("$b")
  fi
done
echo
echo "== figures"
grep -E '\(median of [0-9]+' "$log" || true
missed="$(grep -c 'NOT met' "$log" || true)"
echo "goals not met: ${missed}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "benchmarks that failed or missed a goal: ${failed[*]}"
  exit 1
fi
