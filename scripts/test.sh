#!/bin/bash
# Builds everything from scratch and runs every test.
#   scripts/test.sh              the normal build
#   scripts/test.sh --sanitize   the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/test.sh --clang      the same built with clang instead of g++
# UMBRARIUM_WERROR=ON makes warnings errors (CI sets it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"

build="$root/build/test"
sanitize=OFF
case ${1:-} in
  --sanitize)
    build="$root/build/sanitize"
    sanitize=ON
    ;;
  --clang)
    build="$root/build/clang-test"
    export CC=clang CXX=clang++
    ;;
esac
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUMBRARIUM_WERROR="${UMBRARIUM_WERROR:-OFF}" -DUMBRARIUM_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 1800
