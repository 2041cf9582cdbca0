#!/bin/bash
# The load benchmark of `umbrarium serve` (a Release build) on loopback, with
# wrk as the load: requests per second and latency percentiles of the API's
# show and next and of the eclipse page with its map at 32 connections; the
# time from start to the first answer; and the server's memory after 1,000
# and after 100,000 requests. Every load is bounded in time or count and goes
# to 127.0.0.1 only.
#   scripts/bench-serve.sh      (SECONDS_EACH=n for each wrk run, default 10;
#                                PROGRAM=path to measure a program built elsewhere)
# Needs wrk and curl (Debian packages wrk, curl).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${SECONDS_EACH:-10}
build="$root/build/bench-release"
for tool in wrk curl; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench-serve.sh needs $tool (Debian packages wrk, curl)" >&2
    exit 1
  fi
done
program=${PROGRAM:-}
if [[ -z $program ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DUMBRARIUM_TESTS=OFF \
    -DUMBRARIUM_BENCHMARKS=ON >/dev/null
  if ! cmake --build "$build" -j "$(nproc)" --target umbrarium >"$build/bench-build.log" 2>&1; then
    cat "$build/bench-build.log" >&2
    exit 1
  fi
  program="$build/src/umbrarium"
fi
canon="$root/data/TENEBRA.TXT"
out=$(mktemp)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -f "$out"
}
trap cleanup EXIT

# Start to first answer: from the start of the process to a whole answer.
start=$(date +%s%N)
"$program" --canon "$canon" serve --port 0 >"$out" &
pid=$!
until [[ -s $out ]]; do sleep 0.001; done
address=$(head -1 "$out")
until curl -sf -o /dev/null "${address}api/show/2025-09-07"; do sleep 0.001; done
first=$(( ($(date +%s%N) - start) / 1000000 ))
echo "start to first answer: ${first} ms"

rss() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }

load() {  # name, path
  local report
  report=$(wrk -t2 -c32 -d"${seconds}s" --latency "${address}$2")
  printf '%-34s %10s req/s   p50 %8s   p99 %8s%s\n' "$1" \
    "$(awk '/^Requests\/sec/ {print $2}' <<<"$report")" \
    "$(awk '$1 == "50%" {print $2}' <<<"$report")" \
    "$(awk '$1 == "99%" {print $2}' <<<"$report")" \
    "$(grep -q 'Non-2xx' <<<"$report" && echo '   (errors!)' || true)"
}
load "/api/show/2025-09-07" "api/show/2025-09-07"
load "/api/next?place=Tokyo" "api/next?place=Tokyo"
load "/api/map/2025-09-07.svg?place=Tokyo" "api/map/2025-09-07.svg?place=Tokyo"
load "/api/track/2025-09-07?place=Tokyo" "api/track/2025-09-07?place=Tokyo"

# The eclipse page as one reader loads it: the page, then what it asks for
# (its script and style, the report, the map, the drawing, the track), one
# after the other, 200 times; the slowest of each and of the whole.
page_paths=("eclipse/2025-09-07?place=Tokyo" "api/show/2025-09-07"
  "api/visible?from=2025&to=2025&place=Tokyo&all=1" "api/map/2025-09-07.svg?place=Tokyo"
  "api/draw/2025-09-07.svg" "api/track/2025-09-07?place=Tokyo")
for file in $(curl -s "${address}eclipse/2025-09-07" | grep -o '/static/[a-z0-9._-]*' | sort -u); do
  page_paths+=("${file#/}")
done
total_worst=0
for run in $(seq 200); do
  total=0
  for path in "${page_paths[@]}"; do
    ms=$(curl -s -o /dev/null -w '%{time_total}' "${address}${path}")
    total=$(awk -v a="$total" -v b="$ms" 'BEGIN {print a + b}')
  done
  total_worst=$(awk -v a="$total_worst" -v b="$total" 'BEGIN {print (b > a ? b : a)}')
  [[ $run == 1 ]] && first_total=$total
done
printf 'eclipse page with its map (%d requests, one after the other): first %.1f ms, slowest of 200 %.1f ms\n' \
  "${#page_paths[@]}" "$(awk -v t="$first_total" 'BEGIN {print t * 1000}')" \
  "$(awk -v t="$total_worst" 'BEGIN {print t * 1000}')"

# Memory: counted requests, one connection kept alive each of 32 at a time.
counted() {  # requests
  wrk -t2 -c32 -d60s -s /dev/stdin "${address}api/next?place=Tokyo" >/dev/null <<LUA
local count = 0
request = function()
  count = count + 1
  if count > $1 / 2 then wrk.thread:stop() end
  return wrk.format(nil)
end
LUA
}
kill "$pid"; wait "$pid" 2>/dev/null || true
rm -f "$out"
out=$(mktemp)
"$program" --canon "$canon" serve --port 0 >"$out" &
pid=$!
until [[ -s $out ]]; do sleep 0.001; done
address=$(head -1 "$out")
counted 1000
after1k=$(rss)
counted 99000
after100k=$(rss)
echo "memory after 1,000 requests: ${after1k} kB; after 100,000: ${after100k} kB" \
  "($(awk -v a="$after1k" -v b="$after100k" 'BEGIN {printf "%+.1f %%", (b - a) * 100 / a}'))"
