#!/usr/bin/env bash
# Builds Tessaro's Debian package: the set-up of scripts/setup.sh (missing Debian packages, configure,
# build into build/), then cpack; prints the path of the .deb. Safe to run again.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSARO_BUILD_DIR:-$top/build}"
bash "$top/scripts/setup.sh"
log="$(cd "$build" && cpack --config CPackConfig.cmake -G DEB -B "$build" 2>&1)" || {
  echo "$log" >&2
  exit 1
}
# CPack reports "CPack: - package: PATH generated."
deb="$(echo "$log" | sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p')"
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "$log" >&2
  echo "package.sh: cpack named no package file" >&2
  exit 1
fi
echo "$deb"
