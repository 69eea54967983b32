#!/usr/bin/env bash
# Runs two builds of quorvane-cli on the same inputs and commands and checks
# that they write the same bytes (standard output and standard error) and
# exit with the same code: for a change to the parser that must not change
# what any command prints.
#   - the sample pages and the big page (make-big-page.sh): dump, markup, text,
#     select with five selectors, and links of every kind in every format,
#     plain, --lazy, --resolve and --all with the rest, and one input decoded
#     as windows-1252 (the parse of a UTF-16 text);
#   - COUNT random documents (random_pages, 1,500 by default) with ten
#     commands each: dump, markup, text, select, and six link commands.
# Prints the number of runs compared and every run that differed (then exits 1).
#
# usage: bench/compare-outputs.sh OLD-CLI NEW-CLI [COUNT] [SEED]
# environment:
#   QUORVANE_BENCH_BUILD  the CMake build folder holding bench/random_pages (default bench/out/build)
#   QUORVANE_CORPUS       the sample pages (default tests/data/pages)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$here/out/compare-outputs"
build=${QUORVANE_BENCH_BUILD:-$here/out/build}
corpus=${QUORVANE_CORPUS:-$root/tests/data/pages}
old=${1:?usage: compare-outputs.sh OLD-CLI NEW-CLI [COUNT] [SEED]}
new=${2:?usage: compare-outputs.sh OLD-CLI NEW-CLI [COUNT] [SEED]}
count=${3:-1500}
seed=${4:-22}
say() { echo "compare-outputs.sh: $*" >&2; }

[ -x "$old" ] && [ -x "$new" ] || { say "both programs must exist"; exit 2; }
generator="$build/bench/random_pages"
[ -x "$generator" ] || { say "no $generator (build the target random_pages)"; exit 2; }
mkdir -p "$out"
rm -rf "$out/random"
"$generator" "$count" "$out/random" "$seed"
big="$here/out/big.html"
[ -f "$big" ] || "$here/make-big-page.sh" "$big" 20000000 "$corpus"

runs=0
differed=0
# Runs one command line (after the program) with both programs and compares.
compare() {
  local label=$1
  shift
  local o n
  o=$( ("$old" "$@" 2>"$out/old.err" | md5sum; echo "exit ${PIPESTATUS[0]}"; md5sum <"$out/old.err") | tr '\n' ' ')
  n=$( ("$new" "$@" 2>"$out/new.err" | md5sum; echo "exit ${PIPESTATUS[0]}"; md5sum <"$out/new.err") | tr '\n' ' ')
  runs=$((runs + 1))
  if [ "$o" != "$n" ]; then
    differed=$((differed + 1))
    say "DIFFERS: $label: $*"
  fi
}

selectors=("a" "div a" "img[src], link[rel~=stylesheet]" "li + li, h1 ~ p, ul > li" "[href\$=.html], [class|=nav]")
linkFlags=("" "--lazy" "--resolve --base https://x.de/a/" "--all --lazy --resolve --keep-schemes --base https://x.de/")
whole_page() {
  local page=$1
  compare "$page" dump "$page"
  compare "$page" markup "$page"
  compare "$page" text "$page"
  for s in "${selectors[@]}"; do compare "$page" select "$s" "$page"; done
  for kind in page image script css; do
    for format in lines tsv jsonl; do
      for flags in "${linkFlags[@]}"; do
        # shellcheck disable=SC2086
        compare "$page" links "$kind" --format "$format" $flags "$page"
      done
    done
  done
  compare "$page" links page --charset windows-1252 --format jsonl --all "$page"
}
for page in "$corpus"/*.html "$big"; do
  say "sample page $(basename "$page")"
  whole_page "$page"
done

say "$count random documents"
for doc in "$out"/random/*.html; do
  compare "$doc" dump "$doc"
  compare "$doc" markup "$doc"
  compare "$doc" text "$doc"
  compare "$doc" select "a, img[src], div > p, li + li, ul ~ li, [href*=x]" "$doc"
  compare "$doc" links page --format jsonl --all "$doc"
  compare "$doc" links image --lazy --format tsv --base https://x.de/b/ "$doc"
  compare "$doc" links script --lazy --resolve --base https://x.de/a/ --format jsonl "$doc"
  compare "$doc" links css --lazy --all "$doc"
  compare "$doc" links page --resolve --keep-schemes --base https://x.de/ --format tsv "$doc"
  compare "$doc" links page --charset windows-1252 --format jsonl --all "$doc"
done

echo "compare-outputs.sh: $runs runs compared, $differed differed"
[ "$differed" -eq 0 ]
