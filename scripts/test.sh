#!/bin/bash
# Builds everything from scratch and runs every test.
#   scripts/test.sh              the normal build
#   scripts/test.sh --sanitize   the same under AddressSanitizer and UndefinedBehaviorSanitizer
# UMBRARIUM_WERROR=ON makes warnings errors (CI sets it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"

build="$root/build/test"
sanitize=OFF
if [[ ${1:-} == --sanitize ]]; then
  build="$root/build/sanitize"
  sanitize=ON
fi
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUMBRARIUM_WERROR="${UMBRARIUM_WERROR:-OFF}" -DUMBRARIUM_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 1800
