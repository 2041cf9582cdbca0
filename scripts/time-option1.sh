#!/bin/bash
# Times option 1 over the whole canon (-1999 to 4000, all eclipses, Universal
# Time, to a list file, answers piped in) beside a bare read-and-parse of the
# canon file, and says whether the whole run stays within three times the
# bare read-and-parse.
#   scripts/time-option1.sh            (RUNS=n for the number of runs, default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-7}
build=${BUILD:-$root/build/timing}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DUMBRARIUM_TESTS=OFF \
    -DUMBRARIUM_BENCHMARKS=ON >/dev/null
fi
if ! cmake --build "$build" -j "$(nproc)" --target umbrarium umbrarium_bench >"$build/time-option1-build.log" 2>&1; then
  cat "$build/time-option1-build.log" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/data/TENEBRA.TXT" "$work/"

# The whole run: the program itself, best of $runs wall times, in milliseconds.
best_run=""
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  (cd "$work" && printf '1\n-1999\n4000\nU\nA\nY\nWHOLE\n\n0\n' | "$build/src/umbrarium" >/dev/null)
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000 ))
  if [[ -z $best_run || $ms -lt $best_run ]]; then best_run=$ms; fi
done
lines=$(wc -l <"$work/WHOLE.TXT")
if [[ $lines -ne $((14459 + 5)) ]]; then
  echo "the list file has $lines lines, not 14459 eclipses and 5 header lines" >&2
  exit 2
fi

# The bare read-and-parse, and option 1 in-process, from the benchmark:
# best of $runs repetitions, per pass over the whole canon.
bench_csv=$("$build/bench/umbrarium_bench" \
  --benchmark_filter='^(readAndParseWholeCanon|optionOneWholeCanon)$' \
  --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null)
best_of() {  # name -> best real time in microseconds
  echo "$bench_csv" | awk -F, -v name="\"$1\"" '$1 == name { t = $3 * ($5 == "ms" ? 1000 : ($5 == "us" ? 1 : 0.001)); if (best == "" || t < best) best = t } END { printf "%d", best }'
}
best_bare=$(best_of readAndParseWholeCanon)
best_inprocess=$(best_of optionOneWholeCanon)

awk -v run="$best_run" -v bare="$best_bare" -v inproc="$best_inprocess" 'BEGIN {
  printf "option 1, whole canon, program with piped input: %8.1f ms (best of runs)\n", run / 1000
  printf "option 1, whole canon, in-process benchmark:      %8.1f ms\n", inproc / 1000
  printf "bare read-and-parse of TENEBRA.TXT:               %8.1f ms\n", bare / 1000
  printf "ratio, program to bare read-and-parse:            %8.2f (target: at most 3)\n", run / bare
  printf "ratio, in-process to bare read-and-parse:         %8.2f\n", inproc / bare
  exit (run / bare > 3) ? 1 : 0
}'
