#!/bin/bash
# Builds the program if needed and starts it in the working folder run/,
# which holds a copy of the canon file TENEBRA.TXT; list files are written there.
#   scripts/run.sh [program options]   (for instance --help)
# While it builds it says so on standard error, with the build's percentage;
# it says nothing when there is nothing to build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" run

build="$root/build/release"
mkdir -p "$build"
if [[ ! -f $build/CMakeCache.txt ]]; then
  echo "Configuring the build in ${build#"$root"/}" >&2
  if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DUMBRARIUM_TESTS=OFF \
    -DUMBRARIUM_BENCHMARKS=OFF >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    rm -f "$build/CMakeCache.txt"
    echo "The configuration failed; its messages are above." >&2
    exit 1
  fi
fi

# Reads the build's messages: at the first file compiled or linked, a line
# saying what is built; then the percentage, on one line at a terminal.
show_progress() {
  local line started="" percent=""
  while IFS= read -r line; do
    if [[ -z $started && $line =~ (Building|Linking) ]]; then
      started=1
      echo "Building the program in ${build#"$root"/} (on a fresh clone about a minute)" >&2
    fi
    if [[ -n $started && $line =~ ^\[\ *([0-9]+)%\] && ${BASH_REMATCH[1]} != "$percent" ]]; then
      percent=${BASH_REMATCH[1]}
      if [[ -t 2 ]]; then printf '\r  %3d%%' "$percent" >&2; fi
    fi
  done
  if [[ -n $started && -t 2 ]]; then printf '\r  done\n' >&2; fi
  return 0
}

if ! cmake --build "$build" -j "$(nproc)" --target umbrarium 2>&1 | tee "$build/build.log" |
  show_progress; then
  cat "$build/build.log" >&2
  echo "The build failed; its messages are above." >&2
  exit 1
fi

mkdir -p "$root/run"
if [[ -f $root/data/TENEBRA.TXT ]] && ! cmp -s "$root/data/TENEBRA.TXT" "$root/run/TENEBRA.TXT"; then
  cp "$root/data/TENEBRA.TXT" "$root/run/TENEBRA.TXT"
fi
cd "$root/run"
exec "$build/src/umbrarium" "$@"
