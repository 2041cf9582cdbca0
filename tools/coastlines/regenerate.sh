#!/bin/sh
# Regenerates data/coastlines.bin from Natural Earth's 1:110m land polygons
# (public domain), as carried by the npm package world-atlas 2.0.2. The
# package is fetched into build/coastlines-source, which git ignores.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
source_dir="$root/build/coastlines-source"
mkdir -p "$source_dir"
npm install --silent --no-audit --no-fund --prefix "$source_dir" world-atlas@2.0.2
node "$root/tools/coastlines/convert.mjs" \
  "$source_dir/node_modules/world-atlas/land-110m.json" "$root/data/coastlines.bin"
