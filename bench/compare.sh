#!/usr/bin/env bash
# Sets our parser side by side with gumbo, libxml2's HTML parser and htmlcxx on
# one job: from a page's UTF-8 bytes, parse, list the href values of the `a`
# elements, free everything. Prints one table (also saved to bench/out/compare.txt):
#   1. in-process throughput (median MB/s) per corpus page, their geometric mean,
#      and a ~20 MB page made by concatenating the corpus;
#   2. whole-process wall time (start-up included): `quorvane-cli links page FILE`
#      and every extractor in one-shot mode, per page, their sum and the 20 MB page;
#   3. peak RSS on the 20 MB page;
#   4. callgrind instructions per input byte on one page;
#   5. the targets, each met or missed.
# Every figure is also given as a ratio to htmlcxx's.
#
# usage: bench/compare.sh [--quick] [--no-install] [--no-build]
#   --quick       short runs (a smoke test; the figures are rough)
#   --no-install  do not ask apt for missing packages
#   --no-build    reuse the programs already built
# environment:
#   QUORVANE_BENCH_BUILD  our CMake build folder (default bench/out/build)
#   QUORVANE_CORPUS       the corpus folder (default tests/data/pages)
#   BENCH_SECONDS         in-process time per program, page and round (default 1)
#   BENCH_ROUNDS          rounds over all programs and pages; each cell keeps its best
#                         round, so that a burst of other work on the machine spoils
#                         one round rather than the figure (default 3)
#   CALLGRIND_PAGE        the corpus page counted under callgrind (default wikipedia.html)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$here/out"
build=${QUORVANE_BENCH_BUILD:-$out/build}
corpus=${QUORVANE_CORPUS:-$root/tests/data/pages}
seconds=${BENCH_SECONDS:-1}
callgrindPage=${CALLGRIND_PAGE:-wikipedia.html}
rounds=${BENCH_ROUNDS:-3}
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
  "$root/scripts/install-deps.sh" libgumbo-dev libxml2-dev libhtmlcxx-dev hyperfine time valgrind >&2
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
  for peer in gumbo libxml2 htmlcxx; do
    case "$peer" in
      gumbo) pc=gumbo ;;
      libxml2) pc=libxml-2.0 ;;
      htmlcxx) pc=htmlcxx ;;
    esac
    say "building $peer"
    # shellcheck disable=SC2046
    g++ -std=c++20 -O2 -DNDEBUG $(pkg-config --cflags "$pc") "$here/peers/$peer.cpp" \
      "$here/peers/PeerMain.cpp" $(pkg-config --libs "$pc") -o "$out/peers/links-$peer"
  done
fi

cli="$build/cli/quorvane-cli"
declare -A prog=(
  [ours]="$build/bench/bench-links-ours"
  [htmlcxx]="$out/peers/links-htmlcxx"
  [gumbo]="$out/peers/links-gumbo"
  [libxml2]="$out/peers/links-libxml2"
)
for p in "${prog[@]}" "$cli"; do [ -x "$p" ] || { say "missing program $p"; exit 1; }; done
extractors=(ours htmlcxx gumbo libxml2)   # in-process columns
wholes=(cli ours htmlcxx gumbo libxml2)   # whole-process columns
# The command line of a whole-process column for FILE.
command_for() {
  if [ "$1" = cli ]; then echo "$cli links page $2"; else echo "${prog[$1]} $2"; fi
}

# 3. Inputs: every corpus page, and the big page built from them.
pages=()
for f in "$corpus"/*.html; do pages+=("$(basename "$f")"); done
big="$out/big.html"
"$here/make-big-page.sh" "$big" 20000000 "$corpus"
bigLabel="big ($(awk -v b="$(stat -c %s "$big")" 'BEGIN { printf "%.1f MB", b / 1e6 }'))"
path_of() { if [ "$1" = big ]; then echo "$big"; else echo "$corpus/$1"; fi; }

# Arithmetic helpers (awk): ratio A/B, median of numbers, geometric mean.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print ""; else printf "%.2f", a / b }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
geomean() { awk 'BEGIN { s = 0; n = 0 } { for (i = 1; i <= NF; i++) if ($i > 0) { s += log($i); n++ } } END { if (n) printf "%.3f", exp(s / n) }'; }
sum() {  # COUNT: prints nothing unless exactly COUNT numbers are given
  awk -v want="$1" '{ for (i = 1; i <= NF; i++) { s += $i; n++ } } END { if (n == want) printf "%.3f", s }'
}

# Keeps the better of two figures: best VALUE OLD higher|lower.
best() { awk -v v="$1" -v o="$2" -v way="$3" 'BEGIN {
  if (o == "" || (v != "" && ((way == "higher" && v + 0 > o + 0) || (way == "lower" && v + 0 < o + 0)))) print v; else print o }'; }

# 4. In-process throughput: each round runs every program on every page; a
#    cell keeps its best round.
declare -A mbps links
for ((round = 1; round <= rounds; round++)); do
  for page in "${pages[@]}" big; do
    for p in "${extractors[@]}"; do
      say "in-process round $round: $p $page"
      if result=$("${prog[$p]}" --mbps "$(path_of "$page")" "$seconds" 2>"$out/error-$p.log"); then
        read -r value count _ <<<"$result"
        mbps["$p:$page"]=$(best "$value" "${mbps[$p:$page]:-}" higher)
        links["$p:$page"]=$count
      else
        say "$p failed on $page: $(head -c 300 "$out/error-$p.log")"
      fi
    done
  done
done
for p in "${extractors[@]}"; do
  list=""
  for page in "${pages[@]}"; do list+="${mbps[$p:$page]:-} "; done
  mbps["$p:geomean"]=$(echo "$list" | geomean)
done

# 5. Whole-process wall time (ms): hyperfine's median, or else a median of
#    timed runs. A program that fails on the file gets no figure.
declare -A wall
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
whole_page() {  # FILE RUNS LABEL: each program's median, the best round kept
  local p
  for p in "${wholes[@]}"; do
    wall["$p:$3"]=$(best "$(wall_ms "$2" "$(command_for "$p" "$1")")" "${wall[$p:$3]:-}" lower)
  done
}
for ((round = 1; round <= rounds; round++)); do
  for page in "${pages[@]}"; do
    say "whole-process round $round: $page"
    whole_page "$corpus/$page" "$pageRuns" "$page"
  done
  say "whole-process round $round: big page"
  whole_page "$big" "$bigRuns" big
done
for p in "${wholes[@]}"; do
  list=""
  for page in "${pages[@]}"; do list+="${wall[$p:$page]:-} "; done
  wall["$p:sum"]=$(echo "$list" | sum ${#pages[@]})
done

# 6. Peak RSS (KB) while the big page's tree is held.
declare -A rss
for p in "${wholes[@]}"; do
  say "peak RSS $p"
  # shellcheck disable=SC2046
  if /usr/bin/time -o "$out/rss.txt" -f %M $(command_for "$p" "$big") >/dev/null 2>"$out/rss.log"; then
    rss["$p"]=$(tail -1 "$out/rss.txt")
  else
    say "$p failed on the big page: $(head -c 300 "$out/rss.log")"
  fi
done

# 7. Instructions per input byte under callgrind, less the start-up (the same
#    program on an empty file).
declare -A irByte
empty="$out/empty.html"
: >"$empty"
callgrind_ir() {  # LABEL FILE -> total Ir
  local label=$1 file=$2
  rm -f "$out/callgrind.$label.out"
  # shellcheck disable=SC2046
  valgrind --tool=callgrind --dump-instr=no --callgrind-out-file="$out/callgrind.$label.out" \
    $(command_for "${label%%-*}" "$file") >/dev/null 2>"$out/callgrind.$label.log" || return 0
  awk '/^(summary|totals):/ { print $2; exit }' "$out/callgrind.$label.out" 2>/dev/null
}
if command -v valgrind >/dev/null && [ -f "$corpus/$callgrindPage" ]; then
  pageBytes=$(stat -c %s "$corpus/$callgrindPage")
  for p in cli ours htmlcxx; do
    say "callgrind $p"
    onPage=$(callgrind_ir "$p-page" "$corpus/$callgrindPage")
    onEmpty=$(callgrind_ir "$p-empty" "$empty")
    irByte["$p"]=$(awk -v a="$onPage" -v b="$onEmpty" -v n="$pageBytes" \
      'BEGIN { if (a != "" && b != "") printf "%.1f", (a - b) / n }')
    irByte["$p:startup"]=$onEmpty
  done
fi

# 8. The table.
cell() {  # VALUE BASE FORMAT
  if [ -z "$1" ]; then printf '%16s' "-"; return; fi
  local r
  r=$(ratio "$1" "$2")
  printf "%10.${3}f %5s" "$1" "${r:+${r}x}"
}
row() {  # LABEL ARRAY-NAME KEY-SUFFIX DECIMALS COLUMNS...
  local label=$1 arr=$2 key=$3 dec=$4
  shift 4
  local -n values=$arr
  printf '%-24s' "$label"
  local base=${values[htmlcxx:$key]:-} p
  for p in "$@"; do printf ' %s' "$(cell "${values[$p:$key]:-}" "$base" "$dec")"; done
  echo
}
header() {
  printf '%-24s' "$1"
  shift
  local p
  for p in "$@"; do printf ' %16s' "$p"; done
  echo
}
{
  echo "Quorvane parser vs peers  ($(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "Every cell: value and its ratio to htmlcxx's."
  echo
  echo "In-process throughput, median MB/s of UTF-8 input (higher is better; best of $rounds rounds of ${seconds}s)"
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
  echo "Whole-process wall time, median ms, start-up included (lower is better; best of $rounds rounds;" \
    "cli = quorvane-cli links page FILE, the others one-shot)"
  header "page" "${wholes[@]}"
  for page in "${pages[@]}"; do row "$page" wall "$page" 2 "${wholes[@]}"; done
  row "sum of pages" wall sum 2 "${wholes[@]}"
  row "$bigLabel" wall big 2 "${wholes[@]}"
  echo
  echo "Peak RSS on the big page, MB (lower is better)"
  header "" "${wholes[@]}"
  printf '%-24s' "peak RSS"
  for p in "${wholes[@]}"; do
    printf ' %s' "$(cell "$(awk -v k="${rss[$p]:-}" 'BEGIN { if (k != "") printf "%.1f", k / 1024 }')" \
      "$(awk -v k="${rss[htmlcxx]:-}" 'BEGIN { if (k != "") printf "%.1f", k / 1024 }')" 1)"
  done
  echo
  echo
  echo "Callgrind instructions per input byte on $callgrindPage, start-up (empty file) taken off"
  header "" cli ours htmlcxx
  printf '%-24s' "Ir per byte"
  for p in cli ours htmlcxx; do printf ' %s' "$(cell "${irByte[$p]:-}" "${irByte[htmlcxx]:-}" 1)"; done
  echo
  printf '%-24s' "start-up Ir (empty file)"
  for p in cli ours htmlcxx; do printf ' %16s' "${irByte[$p:startup]:--}"; done
  echo
  echo
  echo "Targets"
  target() {  # LABEL VALUE OP LIMIT
    local verdict
    verdict=$(awk -v v="$2" -v op="$3" -v l="$4" 'BEGIN {
      if (v == "") print "unknown"; else if ((op == ">=" && v >= l) || (op == "<=" && v <= l)) print "met"; else print "MISSED" }')
    printf '  %-58s %6s %s %-5s %s\n' "$1" "${2:--}" "$3" "$4" "$verdict"
  }
  target "in-process geomean, ours / htmlcxx" "$(ratio "${mbps[ours:geomean]:-}" "${mbps[htmlcxx:geomean]:-}")" ">=" 1.5
  target "in-process big page, ours / htmlcxx" "$(ratio "${mbps[ours:big]:-}" "${mbps[htmlcxx:big]:-}")" ">=" 1.3
  target "in-process geomean, ours / gumbo" "$(ratio "${mbps[ours:geomean]:-}" "${mbps[gumbo:geomean]:-}")" ">=" 8
  target "in-process big page, ours / gumbo" "$(ratio "${mbps[ours:big]:-}" "${mbps[gumbo:big]:-}")" ">=" 8
  target "whole-process sum of pages, cli / htmlcxx" "$(ratio "${wall[cli:sum]:-}" "${wall[htmlcxx:sum]:-}")" "<=" 0.75
  target "whole-process big page, cli / htmlcxx" "$(ratio "${wall[cli:big]:-}" "${wall[htmlcxx:big]:-}")" "<=" 0.75
  target "peak RSS big page, ours one-shot / htmlcxx" "$(ratio "${rss[ours]:-}" "${rss[htmlcxx]:-}")" "<=" 1.3
  target "peak RSS big page, cli / htmlcxx" "$(ratio "${rss[cli]:-}" "${rss[htmlcxx]:-}")" "<=" 1.3
} | tee "$out/compare.txt"
