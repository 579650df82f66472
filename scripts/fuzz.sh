#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) into build-fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each for a bounded time and prints its figures.
#   scripts/fuzz.sh [seconds per target, default 600] [target ...]
# TESSARO_FUZZ_BUILD_DIR chooses another build folder.
# Seeds are read from fuzz/corpus/<target>/; inputs found while running are kept in
# build-fuzz/corpus/<target>/; crashing inputs go to build-fuzz/artifacts/.
# Exit status: 0 when no target found anything, 1 otherwise.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSARO_FUZZ_BUILD_DIR:-$top/build-fuzz}"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_sqltranslate fuzz_plsqlparse fuzz_sqlplussplit fuzz_profilefile fuzz_dumpreader)

packages=(clang libclang-rt-14-dev cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev breeze-icon-theme libsqlite3-dev nettle-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# TESSARO_FUZZ_BUILD=0 runs the targets as last built.
if [ "${TESSARO_FUZZ_BUILD:-1}" != 0 ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_FUZZ=ON >/dev/null
  cmake --build "$build" --parallel "${TESSARO_FUZZ_PARALLEL:-2}" --target "${targets[@]}"
fi

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0}"
mkdir -p "$build/artifacts" "$build/logs"
found=0
summary=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  log="$build/logs/$t.log"
  mkdir -p "$corpus"
  # Inputs up to 4 KB; the text targets get the SQL and PL/SQL words as a dictionary.
  opts=(-max_len=4096 -dict="$top/fuzz/sql.dict")
  [ "$t" != fuzz_profilefile ] || opts=(-max_len=2048)
  echo "== $t: ${seconds}s, log $log"
  status=0
  "$build/fuzz/$t" "$corpus" "$top/fuzz/corpus/$t" -max_total_time="$seconds" "${opts[@]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
    >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || true)
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || true)
  corp=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' <<<"$last" | sed 's/corp: //' || true)
  artifact=$(grep -o "Test unit written to .*" "$log" | sed 's/Test unit written to //' | tail -1 || true)
  if [ "$status" -ne 0 ] || [ -n "$artifact" ]; then
    found=1
    reason=$(grep -m1 -E '^==[0-9]+==ERROR|runtime error|deadly signal|timeout after|out-of-memory' "$log" || echo "exit $status")
    result="FINDING: $reason; input: ${artifact:-none}"
  else
    result="no crash"
  fi
  line="$t: runs ${runs:-?}, exec/s ${rate:-?}, cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}; $result"
  echo "$line"
  summary+=("$line")
done
echo
echo "== Summary (${seconds}s per target)"
printf '%s\n' "${summary[@]}"
exit $found
