#!/bin/bash
# Builds the program if needed and starts it in the working folder run/,
# which holds a copy of the canon file TENEBRA.TXT; list files are written there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" run

build="$root/build/release"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DUMBRARIUM_TESTS=OFF \
    -DUMBRARIUM_BENCHMARKS=OFF >/dev/null
fi
if ! cmake --build "$build" -j "$(nproc)" --target umbrarium >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  echo "The build failed; its messages are above." >&2
  exit 1
fi

mkdir -p "$root/run"
if [[ -f $root/data/TENEBRA.TXT ]] && ! cmp -s "$root/data/TENEBRA.TXT" "$root/run/TENEBRA.TXT"; then
  cp "$root/data/TENEBRA.TXT" "$root/run/TENEBRA.TXT"
fi
cd "$root/run"
exec "$build/src/umbrarium"
