#!/usr/bin/env bash
# Writes a large page for the benchmarks by concatenating the corpus pages
# round after round until the output reaches a size (default 20,000,000 bytes).
# Each round takes the pages in name order with arabic_newspapers.html last.
#
# usage: bench/make-big-page.sh OUT [BYTES] [CORPUS_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: make-big-page.sh OUT [BYTES] [CORPUS_DIR]}
target=${2:-20000000}
corpus=${3:-$here/../tests/data/pages}

last=arabic_newspapers.html
pages=()
for f in "$corpus"/*.html; do
  [ "$(basename "$f")" = "$last" ] || pages+=("$f")
done
[ -f "$corpus/$last" ] && pages+=("$corpus/$last")
[ ${#pages[@]} -gt 0 ] || { echo "make-big-page.sh: no pages in $corpus" >&2; exit 1; }

tmp="$out.tmp"
: >"$tmp"
size=0
while [ "$size" -lt "$target" ]; do
  cat "${pages[@]}" >>"$tmp"
  size=$(stat -c %s "$tmp")
done
mv "$tmp" "$out"
