#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, seeded from the sample pages and
# the committed seeds. Any crash, leak, sanitizer report or stack overflow
# fails the run; the failing input is left in the build folder.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus_pages="$root/tests/data/pages"
status=0

targets=${FUZZ_TARGETS:-fuzz_parse fuzz_select fuzz_entities fuzz_links fuzz_charset fuzz_warc}
for target in $targets; do
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  # Seeds: committed ones, then the sample pages (with a selector or address line where needed).
  if [ -d "$root/fuzz/seeds/$target" ]; then cp -n "$root/fuzz/seeds/$target"/* "$work/corpus/" 2>/dev/null || true; fi
  if [ -d "$corpus_pages" ]; then
    for page in "$corpus_pages"/*.html; do
      name=$(basename "$page" .html)
      case $target in
        fuzz_select) { echo 'div > a[href^=http], p ~ span, .x'; head -c 60000 "$page"; } > "$work/corpus/page-$name" ;;
        fuzz_links) { echo 'http://www.example.com/'; head -c 60000 "$page"; } > "$work/corpus/page-$name" ;;
        fuzz_charset) { echo 'text/html; charset=gbk'; head -c 20000 "$page"; } > "$work/corpus/page-$name" ;;
        *) head -c 60000 "$page" > "$work/corpus/page-$name" ;;
      esac
    done
  fi
  dict="$root/fuzz/html.dict"
  [ "$target" = fuzz_select ] && dict="$root/fuzz/selector.dict"
  [ "$target" = fuzz_charset ] && dict="$root/fuzz/charset.dict"
  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/$target" "$work/corpus" -dict="$dict" -max_total_time="$seconds" -max_len=65536 \
      -rss_limit_mb=4096 -timeout=30 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
      > "$work/log.txt" 2>&1; then
    echo "!! $target failed; input and log in $work"
    tail -n 60 "$work/log.txt"
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$work/log.txt" | tail -n 2 || true
  fi
done
exit $status
