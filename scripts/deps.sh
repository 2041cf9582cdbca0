#!/bin/bash
# Installs the Debian packages the build and the tests need, when missing.
# As root it installs them with apt-get; otherwise it names them and stops.
# For the tests it also installs the browser tests' npm packages (tests/web,
# `npm ci`) when node_modules is not that of package-lock.json.
#   scripts/deps.sh        what the tests and the canon generator need
#   scripts/deps.sh run    only what building the program needs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake make zlib1g-dev libpng-dev libcli11-dev nlohmann-json3-dev rapidjson-dev
  libhowardhinnant-date-dev tzdata libutf8proc-dev pkg-config libcpp-httplib-dev libxxhash-dev
  lld)  # the program's code laid out in order (CMakeLists.txt, UMBRARIUM_CODE_ORDER)
if [[ ${1:-} != run ]]; then
  packages+=(libgtest-dev libbenchmark-dev tmux libswe-dev swe-basic-data swe-standard-data
    console-setup-linux)
  packages+=(clang libclang-rt-14-dev)  # scripts/test.sh --clang; libFuzzer for scripts/fuzz.sh
  packages+=(dpkg-dev file groff-base lintian)  # the Debian package (dpkg-shlibdeps, lintian), the man page
  packages+=(python3-icalendar khal)    # calendar files read by a real parser and a calendar program
  packages+=(librsvg2-bin)              # SVG pictures drawn by another program (rsvg-convert)
  packages+=(chromium)                  # the web pages in a real browser (tests/web)
  command -v npm >/dev/null || packages+=(nodejs npm)  # their npm packages
fi

# The browser tests' packages, pinned by tests/web/package-lock.json; skipped
# when node_modules was installed from this very lock file.
web_packages() {
  [[ ${1:-} == run ]] && return 0
  local web="$root/tests/web"
  if cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json"; then
    return 0
  fi
  echo "Installing the browser tests' npm packages (tests/web)"
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web/package-lock.json" "$web/node_modules/.installed-lock.json"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  web_packages "${1:-}"
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
web_packages "${1:-}"
