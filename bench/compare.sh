#!/usr/bin/env bash
# Sets our parser side by side with htmlcxx, myhtml, gumbo and libxml2's HTML
# parser on one job: from a page's UTF-8 bytes, parse, list the href values of
# the `a` elements, free everything. Prints one table (also saved to
# bench/out/compare.txt), every figure with its ratio to htmlcxx's:
#   1. in-process instructions (callgrind) per input byte over all corpus pages
#      together, in one process per extractor: the steady figure;
#   2. whole-process instructions (callgrind, start-up included):
#      `quorvane-cli links page PAGE` and each extractor in one-shot mode, per
#      page and summed over the pages, and on an empty file;
#   3. in-process throughput (MB/s) per corpus page, their geometric mean and a
#      ~20 MB page made by concatenating the corpus;
#   4. the hrefs each program listed;
#   5. whole-process wall time per page, summed, and on the 20 MB page;
#   6. peak RSS on the 20 MB page;
#   7. the targets, each met or MISSED.
#
# usage: bench/compare.sh [--quick] [--no-install] [--no-build]
#   --quick       short runs (a smoke test; the timed figures are rough)
#   --no-install  do not ask apt for missing packages
#   --no-build    reuse the programs already built
# environment:
#   QUORVANE_BENCH_BUILD  our CMake build folder (default bench/out/build)
#   QUORVANE_CORPUS       the corpus folder (default tests/data/pages)
#   BENCH_SECONDS         in-process time per program, page and round (default 1)
#   BENCH_ROUNDS          rounds of the timed parts over all programs and pages; each
#                         timed cell is the median of its rounds (default 5)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$here/out"
build=${QUORVANE_BENCH_BUILD:-$out/build}
corpus=${QUORVANE_CORPUS:-$root/tests/data/pages}
seconds=${BENCH_SECONDS:-1}
rounds=${BENCH_ROUNDS:-5}
pageRuns=10
bigRuns=2
install=1
rebuild=1
for arg in "$@"; do
  case "$arg" in
    --quick) seconds=0.2 rounds=1 pageRuns=5 bigRuns=1 ;;
    --no-install) install=0 ;;
    --no-build) rebuild=0 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

say() { echo "compare.sh: $*" >&2; }

[ -d "$corpus" ] || { say "no corpus at $corpus (set QUORVANE_CORPUS)"; exit 1; }
corpus=$(cd "$corpus" && pwd)
mkdir -p "$out/peers"

# 1. Packages: the project's build needs and the peers, hyperfine, time, valgrind.
if [ "$install" = 1 ]; then
  "$root/scripts/install-deps.sh" libgumbo-dev libxml2-dev libhtmlcxx-dev libmodest-dev hyperfine time \
    valgrind >&2
fi

# 2. Programs: ours through CMake (Release, -O2), the peers with g++ -O2.
if [ "$rebuild" = 1 ]; then
  say "building ours in $build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" \
    -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >"$out/cmake.log" 2>&1 ||
    { cat "$out/cmake.log" >&2; exit 1; }
  cmake --build "$build" --target quorvane-cli bench-links-ours >"$out/build.log" 2>&1 ||
    { tail -40 "$out/build.log" >&2; say "our build failed (see $out/build.log)"; exit 1; }
  for peer in htmlcxx myhtml gumbo libxml2; do
    case "$peer" in
      htmlcxx) flags=$(pkg-config --cflags htmlcxx) libs=$(pkg-config --libs htmlcxx) ;;
      myhtml) flags="" libs="-lmodest" ;;  # libmodest-dev ships no pkg-config file
      gumbo) flags=$(pkg-config --cflags gumbo) libs=$(pkg-config --libs gumbo) ;;
      libxml2) flags=$(pkg-config --cflags libxml-2.0) libs=$(pkg-config --libs libxml-2.0) ;;
    esac
    say "building $peer"
    # shellcheck disable=SC2086
    g++ -std=c++20 -O2 -DNDEBUG $flags "$here/peers/$peer.cpp" "$here/peers/PeerMain.cpp" $libs \
      -o "$out/peers/links-$peer"
  done
fi

cli="$build/cli/quorvane-cli"
declare -A prog=(
  [ours]="$build/bench/bench-links-ours"
  [htmlcxx]="$out/peers/links-htmlcxx"
  [myhtml]="$out/peers/links-myhtml"
  [gumbo]="$out/peers/links-gumbo"
  [libxml2]="$out/peers/links-libxml2"
)
for p in "${prog[@]}" "$cli"; do [ -x "$p" ] || { say "missing program $p"; exit 1; }; done
extractors=(ours htmlcxx myhtml gumbo libxml2)  # in-process columns
wholes=(cli ours htmlcxx myhtml gumbo libxml2)  # whole-process columns
# The command line of a whole-process column for FILE.
command_for() {
  if [ "$1" = cli ]; then echo "$cli links page $2"; else echo "${prog[$1]} $2"; fi
}

# 3. Inputs: every corpus page, and the big page built from them.
pages=()
pagePaths=()
corpusBytes=0
for f in "$corpus"/*.html; do
  pages+=("$(basename "$f")")
  pagePaths+=("$f")
  corpusBytes=$((corpusBytes + $(stat -c %s "$f")))
done
big="$out/big.html"
"$here/make-big-page.sh" "$big" 20000000 "$corpus"
bigLabel="big ($(awk -v b="$(stat -c %s "$big")" 'BEGIN { printf "%.1f MB", b / 1e6 }'))"
path_of() { if [ "$1" = big ]; then echo "$big"; else echo "$corpus/$1"; fi; }
empty="$out/empty.html"
: >"$empty"

# Arithmetic helpers (awk): ratio A/B, median of numbers, geometric mean.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print ""; else printf "%.2f", a / b }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
geomean() { awk 'BEGIN { s = 0; n = 0 } { for (i = 1; i <= NF; i++) if ($i > 0) { s += log($i); n++ } } END { if (n) printf "%.3f", exp(s / n) }'; }
sum() {  # COUNT: prints nothing unless exactly COUNT numbers are given
  awk -v want="$1" '{ for (i = 1; i <= NF; i++) { s += $i; n++ } } END { if (n == want) printf "%.3f", s }'
}

# 4. Instructions under callgrind (exact and steady on a shared machine).
#    In process: `PROGRAM --each PAGE...` reads every page first, then runs the
#    job once per page; only the function RunEach is counted.
#    Whole process: everything the program runs, start-up included.
callgrind_ir() {  # LABEL VALGRIND-OPTION|"" COMMAND-LINE... -> total Ir, or nothing on failure
  local label=$1 option=$2
  shift 2
  rm -f "$out/callgrind.$label.out"
  valgrind --tool=callgrind --dump-instr=no ${option:+"$option"} --callgrind-out-file="$out/callgrind.$label.out" \
    "$@" >/dev/null 2>"$out/callgrind.$label.log" || { say "callgrind failed: $*"; return 0; }
  awk '/^(summary|totals):/ { print $2; exit }' "$out/callgrind.$label.out" 2>/dev/null
}
declare -A irEach irWhole
if command -v valgrind >/dev/null; then
  for p in "${extractors[@]}"; do
    say "in-process instructions: $p"
    irEach["$p"]=$(callgrind_ir "$p-each" "--toggle-collect=*RunEach*" "${prog[$p]}" --each "${pagePaths[@]}")
  done
  for p in "${wholes[@]}"; do
    list=""
    for page in "${pages[@]}" empty; do
      say "whole-process instructions: $p $page"
      # shellcheck disable=SC2046
      ir=$(callgrind_ir "$p-$page" "" $(command_for "$p" "$(if [ "$page" = empty ]; then echo "$empty"; else path_of "$page"; fi)"))
      irWhole["$p:$page"]=$ir
      [ "$page" = empty ] || list+="$ir "
    done
    irWhole["$p:sum"]=$(echo "$list" | sum ${#pages[@]})
  done
else
  say "valgrind is missing: no instruction counts"
fi

# 5. In-process throughput: each round runs every program on every page; a
#    cell is the median of its rounds, each round giving the median of at
#    least 5 jobs.
declare -A mbpsRounds mbps links
for ((round = 1; round <= rounds; round++)); do
  for page in "${pages[@]}" big; do
    for p in "${extractors[@]}"; do
      say "in-process round $round: $p $page"
      if result=$("${prog[$p]}" --mbps "$(path_of "$page")" "$seconds" 2>"$out/error-$p.log"); then
        read -r value count _ <<<"$result"
        mbpsRounds["$p:$page"]+="$value "
        links["$p:$page"]=$count
      else
        say "$p failed on $page: $(head -c 300 "$out/error-$p.log")"
      fi
    done
  done
done
# The median of the rounds' own ratios of two programs on one page: the two
# run seconds apart in each round, so a slow spell of a shared machine slows
# both, while it may fall on one program's runs of another round.
paired_ratio() {  # P Q PAGE
  paste -d' ' <(echo "${mbpsRounds[$1:$3]:-}" | tr ' ' '\n' | grep .) <(echo "${mbpsRounds[$2:$3]:-}" | tr ' ' '\n' | grep .) |
    awk 'NF == 2 && $2 > 0 { print $1 / $2 }' | median | awk 'NF { printf "%.2f", $1 }'
}
for p in "${extractors[@]}"; do
  list=""
  for page in "${pages[@]}" big; do
    mbps["$p:$page"]=$(echo "${mbpsRounds[$p:$page]:-}" | median)
    [ "$page" = big ] || list+="${mbps[$p:$page]} "
  done
  mbps["$p:geomean"]=$(echo "$list" | geomean)
done

# 6. Whole-process wall time (ms): hyperfine's median, or else a median of
#    timed runs, per round; a cell is the median of its rounds. A program that
#    fails on the file gets no figure.
declare -A wallRounds wall
wall_ms() {  # RUNS COMMAND-LINE -> median ms, or nothing when the command fails
  local runs=$1 cmd=$2
  # shellcheck disable=SC2086
  $cmd >/dev/null 2>"$out/whole.log" || { say "failed: $cmd: $(head -c 300 "$out/whole.log")"; return; }
  if command -v hyperfine >/dev/null; then
    if hyperfine -N --warmup "$(((runs + 4) / 5))" --runs "$runs" --style none --export-csv "$out/hyperfine.csv" "$cmd" \
      >/dev/null 2>"$out/hyperfine.log"; then
      awk -F, 'NR == 2 { printf "%.3f", $4 * 1000 }' "$out/hyperfine.csv"
      return
    fi
    say "hyperfine failed: $(head -c 300 "$out/hyperfine.log")"
  fi
  local times="" r start end
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    $cmd >/dev/null 2>&1
    end=$(date +%s%N)
    times+="$(((end - start) / 1000)) "
  done
  awk -v us="$(echo "$times" | median)" 'BEGIN { printf "%.3f", us / 1000 }'
}
for ((round = 1; round <= rounds; round++)); do
  for page in "${pages[@]}" big; do
    say "whole-process round $round: $page"
    runs=$pageRuns
    [ "$page" = big ] && runs=$bigRuns
    for p in "${wholes[@]}"; do
      wallRounds["$p:$page"]+="$(wall_ms "$runs" "$(command_for "$p" "$(path_of "$page")")") "
    done
  done
done
for p in "${wholes[@]}"; do
  list=""
  for page in "${pages[@]}" big; do
    wall["$p:$page"]=$(echo "${wallRounds[$p:$page]:-}" | median)
    [ "$page" = big ] || list+="${wall[$p:$page]} "
  done
  wall["$p:sum"]=$(echo "$list" | sum ${#pages[@]})
done

# 7. Peak RSS (MB) while the big page's tree is held.
declare -A rss
for p in "${wholes[@]}"; do
  say "peak RSS $p"
  # shellcheck disable=SC2046
  if /usr/bin/time -o "$out/rss.txt" -f %M $(command_for "$p" "$big") >/dev/null 2>"$out/rss.log"; then
    rss["$p"]=$(awk '{ k = $1 } END { printf "%.1f", k / 1024 }' "$out/rss.txt")
  else
    say "$p failed on the big page: $(head -c 300 "$out/rss.log")"
  fi
done

# 8. The table.
cell() {  # VALUE BASE FORMAT
  if [ -z "$1" ]; then printf '%16s' "-"; return; fi
  local r
  r=$(ratio "$1" "$2")
  printf "%10.${3}f %5s" "$1" "${r:+${r}x}"
}
row() {  # LABEL ARRAY-NAME KEY-SUFFIX DECIMALS COLUMNS...   (KEY-SUFFIX "": the column name alone)
  local label=$1 arr=$2 key=$3 dec=$4
  shift 4
  local -n values=$arr
  printf '%-24s' "$label"
  local base=${values[htmlcxx${key:+:$key}]:-} p
  for p in "$@"; do printf ' %s' "$(cell "${values[$p${key:+:$key}]:-}" "$base" "$dec")"; done
  echo
}
header() {
  printf '%-24s' "$1"
  shift
  local p
  for p in "$@"; do printf ' %16s' "$p"; done
  echo
}
# The instruction counts as shown: per input byte, and in millions (row reads
# them through a name reference).
declare -A irEachByte irWholeM
# shellcheck disable=SC2034
for p in "${extractors[@]}"; do
  irEachByte["$p"]=$(awk -v a="${irEach[$p]:-}" -v n="$corpusBytes" 'BEGIN { if (a != "") printf "%.2f", a / n }')
done
# shellcheck disable=SC2034
for key in "${!irWhole[@]}"; do
  irWholeM["$key"]=$(awk -v a="${irWhole[$key]}" 'BEGIN { if (a != "") printf "%.3f", a / 1e6 }')
done
{
  echo "Quorvane parser vs peers  ($(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "Every cell: value and its ratio to htmlcxx's."
  echo
  echo "In-process instructions per input byte, all ${#pages[@]} corpus pages ($corpusBytes bytes) in one process" \
    "(callgrind, the jobs only; lower is better)"
  header "" "${extractors[@]}"
  row "Ir per byte" irEachByte "" 2 "${extractors[@]}"
  echo
  echo "Whole-process instructions, millions, start-up included (callgrind; lower is better;" \
    "cli = quorvane-cli links page FILE, the others one-shot)"
  header "page" "${wholes[@]}"
  for page in "${pages[@]}"; do row "$page" irWholeM "$page" 2 "${wholes[@]}"; done
  row "sum of pages" irWholeM sum 2 "${wholes[@]}"
  row "empty file (start-up)" irWholeM empty 3 "${wholes[@]}"
  echo
  echo "In-process throughput, MB/s of UTF-8 input (higher is better; median of $rounds rounds," \
    "each the median of ${seconds}s of jobs, at least 5)"
  header "page" "${extractors[@]}"
  for page in "${pages[@]}"; do row "$page" mbps "$page" 1 "${extractors[@]}"; done
  row "geometric mean" mbps geomean 1 "${extractors[@]}"
  row "$bigLabel" mbps big 1 "${extractors[@]}"
  echo
  echo "Hrefs listed per page (the same job everywhere; cli prints each joined link once, case ignored)"
  header "page" "${extractors[@]}" "cli lines"
  for page in "${pages[@]}" big; do
    printf '%-24s' "$page"
    for p in "${extractors[@]}"; do printf ' %16s' "${links[$p:$page]:--}"; done
    printf ' %16s\n' "$($cli links page "$(path_of "$page")" 2>/dev/null | wc -l || true)"
  done
  echo
  echo "Whole-process wall time, ms, start-up included (lower is better; median of $rounds rounds," \
    "each a median of hyperfine runs)"
  header "page" "${wholes[@]}"
  for page in "${pages[@]}"; do row "$page" wall "$page" 2 "${wholes[@]}"; done
  row "sum of pages" wall sum 2 "${wholes[@]}"
  row "$bigLabel" wall big 2 "${wholes[@]}"
  echo
  echo "Peak RSS on the big page, MB (lower is better; ours = the one-shot extractor)"
  header "" "${wholes[@]}"
  row "peak RSS" rss "" 1 "${wholes[@]}"
  echo
  echo "Targets"
  target() {  # LABEL VALUE OP LIMIT
    local verdict
    verdict=$(awk -v v="$2" -v op="$3" -v l="$4" 'BEGIN {
      if (v == "") print "unknown"; else if ((op == ">=" && v >= l) || (op == "<=" && v <= l)) print "met"; else print "MISSED" }')
    printf '  %-58s %6s %s %-5s %s\n' "$1" "${2:--}" "$3" "$4" "$verdict"
  }
  target "in-process instructions, all pages, ours / htmlcxx" "$(ratio "${irEach[ours]:-}" "${irEach[htmlcxx]:-}")" "<=" 0.65
  target "whole-process instructions, sum of pages, cli / htmlcxx" \
    "$(ratio "${irWhole[cli:sum]:-}" "${irWhole[htmlcxx:sum]:-}")" "<=" 0.6
  target "in-process throughput, geomean of pages, ours / htmlcxx" \
    "$(ratio "${mbps[ours:geomean]:-}" "${mbps[htmlcxx:geomean]:-}")" ">=" 1.4
  target "in-process throughput, big page, ours / htmlcxx" "$(ratio "${mbps[ours:big]:-}" "${mbps[htmlcxx:big]:-}")" ">=" 1.6
  target "  the same, median of the rounds' own ratios" "$(paired_ratio ours htmlcxx big)" ">=" 1.6
  target "peak RSS, big page, ours / htmlcxx" "$(ratio "${rss[ours]:-}" "${rss[htmlcxx]:-}")" "<=" 1.0
} | tee "$out/compare.txt"
