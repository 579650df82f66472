#!/usr/bin/env bash
# Installs what the build needs from Debian's packages (only what is missing), then configures
# and builds Tessaro into build/. Safe to run again; works from any current folder.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSARO_BUILD_DIR:-$top/build}"

# dpkg-dev: dpkg-shlibdeps, which works out the Debian package's dependencies (scripts/package.sh).
# breeze-icon-theme: the drawings of the program's icons, compiled in at build time.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev breeze-icon-theme
  libgl-dev libsqlite3-dev nettle-dev xvfb xauth fonts-dejavu-core libgtest-dev libbenchmark-dev
  dpkg-dev)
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

# TESSARO_CMAKE_ARGS adds configure options (the sanitizer run uses it).
# A subset of test folders chosen by hand for an earlier build is cleared: every test is built.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TESSARO_BUILD_TYPE:-RelWithDebInfo}" \
  -UTESSARO_TEST_MODULES ${TESSARO_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)"
