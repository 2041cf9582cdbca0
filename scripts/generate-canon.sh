#!/bin/bash
# Builds the canon generator and writes data/TENEBRA.TXT from the Swiss Ephemeris.
#   scripts/generate-canon.sh [generator options]   (see tenebra_generator --help)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"

build="$root/build/generator-release"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DUMBRARIUM_TESTS=OFF \
    -DUMBRARIUM_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target tenebra_generator >/dev/null
mkdir -p "$root/data"
"$build/tools/tenebra_generator" --jobs "$(nproc)" --output "$root/data/TENEBRA.TXT" "$@"
