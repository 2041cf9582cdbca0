#!/bin/bash
# Times the subcommands over the whole canon as whole processes (a Release
# build, its output to /dev/null), each against the bare reading and parsing
# of the canon in the same run: bench/process/read_canon.cpp, which reads
# and parses every line, one after the other, and does nothing else. The
# runs are interleaved, one of each command in turn, so that a machine that
# speeds up or slows down over the minutes weighs on every command alike.
# Prints the median wall time of each, its ratio to the bare reading's (and
# the median of the ratios of the runs made one after the other), the
# processor time and the peak memory of each, and their ratios.
#   scripts/bench-processes.sh         (RUNS=n for the number of runs, default 15;
#                                       PROGRAM=path to time a program built elsewhere,
#                                       with READER=path of its bare reader;
#                                       INSTRUCTIONS=1 to count each one's instructions
#                                       too, once, under valgrind: a figure that other
#                                       work on the machine does not move)
# Needs python3 and GNU time (Debian time), and valgrind for INSTRUCTIONS=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-15}
build="$root/build/bench-release"
for tool in python3 /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench-processes.sh needs $tool (Debian packages python3, time)" >&2
    exit 1
  fi
done
program=${PROGRAM:-}
reader=${READER:-}
if [[ -z $program ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DUMBRARIUM_TESTS=OFF \
    -DUMBRARIUM_BENCHMARKS=ON >/dev/null
  if ! cmake --build "$build" -j "$(nproc)" --target umbrarium umbrarium_read_canon \
    >"$build/bench-build.log" 2>&1; then
    cat "$build/bench-build.log" >&2
    exit 1
  fi
  program="$build/src/umbrarium"
  reader="$build/bench/umbrarium_read_canon"
fi
canon="$root/data/TENEBRA.TXT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=(bare list-json list-csv list-text visible-json)
commands=(
  ""
  "list -1999 4000 --format json"
  "list -1999 4000 --format csv"
  "list -1999 4000"
  "visible -1999 4000 --place Tokyo --format json"
)

# Each run: the command spawned with its output to /dev/null, its wall time
# from the spawn to its end, its processor time (user and system) from
# wait4. Two rounds first, not counted.
python3 - "$work/times.json" "$runs" "$program" "$canon" "${names[@]}" -- "$reader $canon" \
  "${commands[@]:1}" <<'EOF_TIMES'
import json, os, shlex, sys, time
out, runs, program, canon = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
split = sys.argv.index("--")
names = sys.argv[5:split]
commands = sys.argv[split + 1:]
argvs = [shlex.split(commands[0])]
argvs += [[program] + shlex.split(c) + ["--canon", canon] for c in commands[1:]]
null = os.open(os.devnull, os.O_WRONLY)
def run(argv):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{' '.join(argv)} failed ({status})")
    return wall, usage.ru_utime + usage.ru_stime
times = {n: {"wall": [], "cpu": []} for n in names}
for round in range(runs + 2):
    for name, argv in zip(names, argvs):
        wall, cpu = run(argv)
        if round >= 2:
            times[name]["wall"].append(wall)
            times[name]["cpu"].append(cpu)
json.dump(times, open(out, "w"))
EOF_TIMES

# The peak resident memory (KB) of a command, the least of five runs.
peak() {
  local least=""
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null
    local kb
    kb=$(cat "$work/peak")
    if [[ -z $least || $kb -lt $least ]]; then least=$kb; fi
  done
  echo "$least"
}
peak "$reader" "$canon" >"$work/peak-bare"
for i in "${!commands[@]}"; do
  [[ $i -eq 0 ]] && continue
  # shellcheck disable=SC2086
  peak "$program" ${commands[$i]} --canon "$canon" >"$work/peak-${names[$i]}"
done

# The instructions (user space, every thread) of a command, once.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
    >/dev/null 2>"$work/callgrind.err"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.err"
}
if [[ ${INSTRUCTIONS:-0} == 1 ]]; then
  if ! command -v valgrind >/dev/null; then
    echo "INSTRUCTIONS=1 needs valgrind (Debian valgrind)" >&2
    exit 1
  fi
  instructions "$reader" "$canon" >"$work/instructions-bare"
  for i in "${!commands[@]}"; do
    [[ $i -eq 0 ]] && continue
    # shellcheck disable=SC2086
    instructions "$program" ${commands[$i]} --canon "$canon" >"$work/instructions-${names[$i]}"
  done
fi

python3 - "$work" "${names[@]}" <<'EOF'
import json, os, statistics, sys
work, names = sys.argv[1], sys.argv[2:]
times = json.load(open(f"{work}/times.json"))
peaks = {n: int(open(f"{work}/peak-{n}").read()) for n in names}
bare = times["bare"]
bare_wall = statistics.median(bare["wall"])
bare_cpu = statistics.mean(bare["cpu"])
counted = os.path.exists(f"{work}/instructions-bare")
if counted:
    counts = {n: int(open(f"{work}/instructions-{n}").read()) for n in names}
    print(f"{'':14} {'instructions':>14} {'ratio':>6}")
    for n in names:
        print(f"{n:14} {counts[n] / 1e6:11.1f} M  {counts[n] / counts['bare']:6.2f}")
    print()
print(f"{'':14} {'wall (median)':>14} {'ratio':>6} {'paired':>7} {'cpu (mean)':>11} {'ratio':>6} "
      f"{'peak':>9} {'ratio':>6}")
for n in names:
    wall = statistics.median(times[n]["wall"])
    paired = statistics.median(w / b for w, b in zip(times[n]["wall"], bare["wall"]))
    cpu = statistics.mean(times[n]["cpu"])
    print(f"{n:14} {wall * 1000:11.1f} ms {wall / bare_wall:6.2f} {paired:7.2f} "
          f"{cpu * 1000:8.1f} ms {cpu / bare_cpu:6.2f} {peaks[n] / 1024:6.1f} MB "
          f"{peaks[n] / peaks['bare']:6.2f}")
EOF
