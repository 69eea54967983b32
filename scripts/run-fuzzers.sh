#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, seeded from the sample pages and
# the committed seeds. Any crash, leak, sanitizer report or stack overflow
# fails the run; the failing input is left in the build folder.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus_pages="$root/tests/data/pages"
# The longest input a target is given (FUZZ_MAX_LEN bytes, default 8 KB): the
# parse, select and links targets spend their time in the page's length, so
# short inputs give many more runs a minute; 8 KB still holds a page's head
# (a <base href>, a <meta> past the 1024 bytes the charset prescan reads) and
# its first links. Seeds are cut to it too.
max_len=${FUZZ_MAX_LEN:-8192}
status=0

# The targets, their dictionaries and seeds, as fuzz/CMakeLists.txt lists them.
list="$build/fuzz/fuzz-targets.tsv"
[ -f "$list" ] || { echo "no $list: build the fuzz targets first (make fuzz)"; exit 1; }
while IFS=$'\t' read -r -u 3 target dict pages seed_line; do
  [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $target "* ]] && continue
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  # Seeds: committed ones, then the sample pages (after the seed line, if any).
  if [ -d "$root/fuzz/seeds/$target" ]; then cp -n "$root/fuzz/seeds/$target"/* "$work/corpus/" 2>/dev/null || true; fi
  if [ "$pages" = yes ]; then
    for page in "$corpus_pages"/*.html; do
      name=$(basename "$page" .html)
      { [ -n "$seed_line" ] && echo "$seed_line"; head -c "$max_len" "$page"; } > "$work/corpus/page-$name"
      truncate -s "<$max_len" "$work/corpus/page-$name"
    done
  fi
  dict="$root/fuzz/$dict"
  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/$target" "$work/corpus" -dict="$dict" -max_total_time="$seconds" -max_len="$max_len" \
      -rss_limit_mb=4096 -timeout=30 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
      < /dev/null > "$work/log.txt" 2>&1; then
    echo "!! $target failed; input and log in $work"
    tail -n 60 "$work/log.txt"
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$work/log.txt" | tail -n 2 || true
  fi
done 3< "$list"
exit $status
