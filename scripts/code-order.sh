#!/bin/bash
# Writes src/app/code_order.txt, the order in which lld lays out the
# program's functions (CMakeLists.txt, UMBRARIUM_CODE_ORDER): first, sorted
# by name, every function of the program that the long answers run, as
# callgrind finds them in a Release build answering over the whole canon.
# A run of those answers then maps a few hundred kilobytes of the program's
# code, not nearly all of it. Run it again when the answers' code has moved
# much: functions it names that are gone are passed by, new ones are laid
# out with the rest (tests/packaging checks how much of it still holds).
#   scripts/code-order.sh
# Needs valgrind (Debian valgrind), python3 and nm (binutils).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in valgrind python3 nm; do
  if ! command -v "$tool" >/dev/null; then
    echo "code-order.sh needs $tool (Debian packages valgrind, python3, binutils)" >&2
    exit 1
  fi
done
build="$root/build/code-order"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DUMBRARIUM_TESTS=OFF \
  -DUMBRARIUM_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target umbrarium >"$build/code-order-build.log" 2>&1 || {
  cat "$build/code-order-build.log" >&2
  exit 1
}
program="$build/src/umbrarium"
canon="$root/data/TENEBRA.TXT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The long answers, in every format.
answers=(
  "list -1999 4000 --format json"
  "list -1999 4000 --format csv"
  "list -1999 4000"
  "list 1900 2100 --tz Europe/Paris --umbral"
  "visible -1999 4000 --place Tokyo --format json"
  "visible -1999 4000 --place Tokyo --format csv --all"
  "visible -1999 4000 --place Tokyo"
  "visible 1900 2100 --place Quito --seen whole"
)
run=0
for answer in "${answers[@]}"; do
  run=$((run + 1))
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --callgrind-out-file="$work/run.$run" --compress-strings=no \
    --demangle=no "$program" $answer --canon "$canon" >/dev/null 2>"$work/run.$run.err" || {
    cat "$work/run.$run.err" >&2
    exit 1
  }
done
nm --defined-only "$program" | awk '$2 ~ /^[tTwW]$/ {print $3}' >"$work/defined"

python3 - "$work" "$program" "$root/src/app/code_order.txt" <<'EOF'
import glob, os, re, sys
work, program, out = sys.argv[1:4]
defined = set(open(os.path.join(work, "defined")).read().split())
ran = set()
for path in glob.glob(os.path.join(work, "run.*[0-9]")):
    current_object = called_object = None
    for line in open(path, errors="replace"):
        if line.startswith("ob="):
            current_object = line[3:].strip()
        elif line.startswith("cob="):
            called_object = line[4:].strip()
        elif line.startswith("fn=") or line.startswith("cfn="):
            calls = line.startswith("cfn=")
            name = line[4 if calls else 3:].strip()
            in_object = (called_object or current_object) if calls else current_object
            if calls:
                called_object = None
            if in_object == program:
                # callgrind's mark of a function seen again ('2) is not the name's
                ran.add(re.sub(r"'\d+$", "", name))
names = sorted(ran & defined)
with open(out, "w") as order:
    order.write("# The program's functions that the long answers run, laid out first and\n"
                "# together by lld; written by scripts/code-order.sh, not by hand.\n")
    order.write("".join(name + "\n" for name in names))
print(f"{len(names)} functions in {out}")
EOF
