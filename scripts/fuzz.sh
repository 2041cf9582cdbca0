#!/bin/bash
# Fuzzes the parsers of outside input with libFuzzer (clang), each for the
# given number of seconds (default 600), one after the other, starting from
# the seed corpora in fuzz/corpus. New inputs go to build/fuzz/corpus-*; a
# crash leaves its input in build/fuzz/crashes and fails the script.
#   scripts/fuzz.sh [seconds] [target ...]
#   targets: canon answer command_line place_query terminal_reply terminal_input world_map
#            zone_rule
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(canon answer command_line place_query terminal_reply terminal_input world_map
  zone_rule)

build="$root/build/fuzz"
CXX=clang++ CC=clang cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUMBRARIUM_FUZZ=ON -DUMBRARIUM_TESTS=OFF -DUMBRARIUM_BENCHMARKS=OFF >/dev/null
for target in "${targets[@]}"; do
  cmake --build "$build" --target "${target}_fuzzer" -j "$(nproc)" >/dev/null
done

mkdir -p "$build/crashes"
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  echo "Fuzzing $target for $seconds s (log: $log)"
  if ! "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -max_len=4096 -artifact_prefix="$build/crashes/$target-" \
    "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    status=1
    echo "  crash: see $log and $build/crashes" >&2
  fi
  grep -E '^(Done |stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log" |
    sed 's/^/  /' || true
  echo "  corpus: $(ls "$corpus" | wc -l) inputs"
done
exit $status
