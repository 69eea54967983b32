#!/usr/bin/env bash
# The Windows installer built twice from the same sources and the same
# prefix of scripts/build-windows-deps.sh must be the same bytes, and so must
# every program and library in it.
#
#   tests/windows/test-reproducible.sh PREFIX BUILD_DIR [CMAKE_ARGUMENT...]
#
# BUILD_DIR is made (or emptied) for the two builds; each build starts from an
# empty folder of that same name, so paths are equal and no object is reused.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX BUILD_DIR [CMAKE_ARGUMENT...]" >&2; exit 2; }
prefix=$1 build=$2
shift 2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=${JOBS:-$(nproc)}
kept=$(mktemp -d)
trap 'rm -rf "$kept"' EXIT

# build_once NAME CMAKE_ARGUMENT...: a build from an empty folder, its
# installer and staged files kept in $kept/NAME.
build_once() {
  local name=$1
  shift
  rm -rf "$build"
  cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DQUORVANE_WINDOWS_DEPS="$prefix" -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF "$@" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  mkdir -p "$kept/$name"
  cp "$build"/quorvane-setup-*.exe "$kept/$name/"
  cp -r "$build/windows-stage" "$kept/$name/stage"
}

build_once first "$@"
build_once second "$@"
failures=0 cases=0
while IFS= read -r file; do
  cases=$((cases + 1))
  if ! cmp -s "$kept/first/$file" "$kept/second/$file"; then
    failures=$((failures + 1))
    echo "FAIL: $file differs: $(cmp "$kept/first/$file" "$kept/second/$file" 2>&1 | head -n 1)"
  fi
done < <(cd "$kept/first" && find . -type f | LC_ALL=C sort)
echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
