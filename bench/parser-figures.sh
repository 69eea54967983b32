#!/usr/bin/env bash
# Sets two builds of our parser (an older one and the current one) and
# htmlcxx side by side in one run, on the figures the parser's speed and
# memory targets name, and prints one table (also saved to
# bench/out/parser-figures.txt):
#   1. in-process instructions per input byte over the sample pages
#      (callgrind, `bench-links-ours --each` / `links-htmlcxx --each`, the
#      jobs alone);
#   2. whole-process instructions of `quorvane-cli links page PAGE` summed
#      over the sample pages (callgrind, start-up included), against
#      htmlcxx's one-shot extractor on the same pages;
#   3. peak RSS (/usr/bin/time %M) of `quorvane-cli links page` on the ~20 MB
#      bench page (make-big-page.sh) and on the densest page
#      (make-dense-page.sh: "<a>x" over and over), as a multiple of the page's
#      bytes, with htmlcxx's extractor beside;
#   4. in-process MB/s on the ~20 MB page: ROUNDS rounds, each running the
#      three extractors one after the other; the speed-up over htmlcxx is the
#      median of the rounds' own ratios (a slow spell of a shared machine
#      slows both runs of a round);
#   5. with OLD_GUI_BENCH and NEW_GUI_BENCH set (two builds of
#      bench/gui_links_bench), the window's click on a 10 MB page of 100,000
#      links, the two run in turn, ROUNDS times; the median of each.
# Nothing here is a test: the figures are read, not checked.
#
# usage: bench/parser-figures.sh OLD-BUILD NEW-BUILD
#   OLD-BUILD, NEW-BUILD  CMake build folders holding cli/quorvane-cli and
#                         bench/bench-links-ours (Release builds)
# environment:
#   QUORVANE_CORPUS  the sample pages (default tests/data/pages)
#   ROUNDS           rounds of the timed parts (default 7)
#   SECONDS_PER_JOB  in-process time per program and round (default 1)
#   DENSE_BYTES      size of the dense page (default 20000000)
#   OLD_GUI_BENCH, NEW_GUI_BENCH  see 5
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$here/out"
corpus=${QUORVANE_CORPUS:-$root/tests/data/pages}
rounds=${ROUNDS:-7}
seconds=${SECONDS_PER_JOB:-1}
denseBytes=${DENSE_BYTES:-20000000}
oldBuild=${1:?usage: parser-figures.sh OLD-BUILD NEW-BUILD}
newBuild=${2:?usage: parser-figures.sh OLD-BUILD NEW-BUILD}
say() { echo "parser-figures.sh: $*" >&2; }

declare -A extractor=(
  [old]="$oldBuild/bench/bench-links-ours"
  [new]="$newBuild/bench/bench-links-ours"
  [htmlcxx]="$out/peers/links-htmlcxx"
)
declare -A cli=([old]="$oldBuild/cli/quorvane-cli" [new]="$newBuild/cli/quorvane-cli")
mkdir -p "$out/peers" "$out/figures"
if [ ! -x "${extractor[htmlcxx]}" ]; then
  say "building links-htmlcxx"
  # shellcheck disable=SC2046
  g++ -std=c++20 -O2 -DNDEBUG $(pkg-config --cflags htmlcxx) "$here/peers/htmlcxx.cpp" "$here/peers/PeerMain.cpp" \
    $(pkg-config --libs htmlcxx) -o "${extractor[htmlcxx]}"
fi
for p in "${extractor[@]}" "${cli[@]}"; do [ -x "$p" ] || { say "missing program $p"; exit 1; }; done
command -v valgrind >/dev/null || { say "valgrind is missing"; exit 1; }

pages=("$corpus"/*.html)
corpusBytes=$(cat "${pages[@]}" | wc -c)
big="$out/big.html"
[ -f "$big" ] || "$here/make-big-page.sh" "$big" 20000000 "$corpus"
dense="$out/dense.html"
[ -f "$dense" ] && [ "$(stat -c %s "$dense")" = "$denseBytes" ] || "$here/make-dense-page.sh" "$dense" "$denseBytes"

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else printf "-" }'; }
callgrind_ir() {  # LABEL VALGRIND-OPTION|"" COMMAND-LINE... -> total Ir
  local label=$1 option=$2
  shift 2
  valgrind --tool=callgrind --dump-instr=no ${option:+"$option"} --callgrind-out-file="$out/figures/cg.$label.out" \
    "$@" >/dev/null 2>"$out/figures/cg.$label.log" || { say "callgrind failed: $*"; exit 1; }
  awk '/^(summary|totals):/ { print $2; exit }' "$out/figures/cg.$label.out"
}

# 1. In-process instructions per byte.
declare -A perByte
for p in old new htmlcxx; do
  say "in-process instructions: $p"
  ir=$(callgrind_ir "$p-each" "--toggle-collect=*RunEach*" "${extractor[$p]}" --each "${pages[@]}")
  perByte[$p]=$(awk -v i="$ir" -v b="$corpusBytes" 'BEGIN { printf "%.2f", i / b }')
done

# 2. Whole-process instructions summed over the pages (millions).
declare -A whole
for p in old new htmlcxx; do
  sum=0
  for page in "${pages[@]}"; do
    say "whole-process instructions: $p $(basename "$page")"
    if [ "$p" = htmlcxx ]; then
      ir=$(callgrind_ir "$p-whole" "" "${extractor[$p]}" "$page")
    else
      ir=$(callgrind_ir "$p-whole" "" "${cli[$p]}" links page "$page")
    fi
    sum=$((sum + ir))
  done
  whole[$p]=$(awk -v s="$sum" 'BEGIN { printf "%.1f", s / 1e6 }')
done

# 3. Peak RSS (MB) and its multiple of the page's bytes.
declare -A rss
peak_rss() {  # COMMAND-LINE... -> MB
  /usr/bin/time -o "$out/figures/rss.txt" -f %M "$@" >/dev/null 2>"$out/figures/rss.log" ||
    { say "failed: $* ($(head -c 300 "$out/figures/rss.log"))"; echo failed; return; }
  awk '{ k = $1 } END { printf "%.1f", k * 1024 / 1e6 }' "$out/figures/rss.txt"
}
for input in big dense; do
  file=$big
  [ "$input" = dense ] && file=$dense
  for p in old new; do
    say "peak RSS: $p $input"
    rss[$p:$input]=$(peak_rss "${cli[$p]}" links page "$file")
  done
  say "peak RSS: htmlcxx $input"
  rss[htmlcxx:$input]=$(peak_rss "${extractor[htmlcxx]}" "$file")
done
bytes_mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1e6 }'; }

# 4. MB/s on the big page, in paired rounds.
declare -A mbps
for ((round = 1; round <= rounds; round++)); do
  for p in new htmlcxx old; do
    say "MB/s round $round: $p"
    read -r value _ <<<"$("${extractor[$p]}" --mbps "$big" "$seconds")"
    mbps[$p]+="$value "
  done
done
pairedNew=$(paste -d' ' <(echo "${mbps[new]}" | tr ' ' '\n' | grep .) <(echo "${mbps[htmlcxx]}" | tr ' ' '\n' | grep .) |
  awk '{ print $1 / $2 }' | median)
pairedOld=$(paste -d' ' <(echo "${mbps[old]}" | tr ' ' '\n' | grep .) <(echo "${mbps[htmlcxx]}" | tr ' ' '\n' | grep .) |
  awk '{ print $1 / $2 }' | median)

# 5. The window's click, when both builds of the bench are given.
declare -A click
if [ -n "${OLD_GUI_BENCH:-}" ] && [ -n "${NEW_GUI_BENCH:-}" ]; then
  for ((round = 1; round <= rounds; round++)); do
    for p in old new; do
      bench=$OLD_GUI_BENCH
      [ "$p" = new ] && bench=$NEW_GUI_BENCH
      say "window click round $round: $p"
      click[$p]+="$("$bench" 2>/dev/null | sed -n 's/^click to .*: \([0-9.]*\) ms.*/\1/p') "
    done
  done
fi

{
  echo "parser-figures.sh, $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "old: $oldBuild   new: $newBuild"
  echo
  echo "| | old | new | htmlcxx | new / htmlcxx |"
  echo "|---|--:|--:|--:|--:|"
  echo "| in-process instructions per byte, ${#pages[@]} sample pages | ${perByte[old]} | ${perByte[new]} | ${perByte[htmlcxx]} | $(ratio "${perByte[new]}" "${perByte[htmlcxx]}") |"
  echo "| whole process, instructions, sum of pages (M) | cli ${whole[old]} | cli ${whole[new]} | ${whole[htmlcxx]} | $(ratio "${whole[new]}" "${whole[htmlcxx]}") |"
  for input in big dense; do
    file=$big
    [ "$input" = dense ] && file=$dense
    mb=$(bytes_mb "$file")
    echo "| peak RSS, $input page ($mb MB), MB (multiple of the page) | cli ${rss[old:$input]} ($(ratio "${rss[old:$input]}" "$mb")x) | cli ${rss[new:$input]} ($(ratio "${rss[new:$input]}" "$mb")x) | ${rss[htmlcxx:$input]} ($(ratio "${rss[htmlcxx:$input]}" "$mb")x) | $(ratio "${rss[new:$input]}" "${rss[htmlcxx:$input]}") |"
  done
  echo "| MB/s big page, median of $rounds rounds | $(echo "${mbps[old]}" | median) | $(echo "${mbps[new]}" | median) | $(echo "${mbps[htmlcxx]}" | median) | $(printf '%.2f' "$pairedNew") (old: $(printf '%.2f' "$pairedOld")), median of paired rounds |"
  if [ -n "${click[new]:-}" ]; then
    echo "| window click, 10 MB / 100,000 links, ms, median of $rounds | ${click[old]:+$(echo "${click[old]}" | median)} | $(echo "${click[new]}" | median) | | |"
  fi
} | tee "$out/parser-figures.txt"
