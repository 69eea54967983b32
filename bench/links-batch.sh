#!/usr/bin/env bash
# quorvane-cli links on a batch of 400 inputs (the sample pages repeated):
#   1. one run with -j 2 against one run with -j 1 (target: at least 1.7x on
#      two cores);
#   2. one run with -j 2 against xargs -P 2 of single-file runs (target: faster);
#   3. the same two comparisons for a heavier job (--lazy --resolve --format jsonl);
#   4. for reference, two -j 1 runs at once over half the pages each.
# Each command runs once per round, the commands in a rotating order (the
# single-file runs in rounds of their own); a figure is the median wall time
# of its rounds, and a speed-up the median of the rounds' own ratios. The
# machine's load average is printed before and after, since other work on the
# cores slows the parallel runs most.
#
# usage: bench/links-batch.sh [--no-build]
# environment:
#   QUORVANE_BENCH_BUILD  the CMake build folder (default bench/out/build, as compare.sh)
#   QUORVANE_CORPUS       the sample pages (default tests/data/pages)
#   BENCH_ROUNDS          rounds (default 9)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$here/out"
build=${QUORVANE_BENCH_BUILD:-$out/build}
corpus=${QUORVANE_CORPUS:-$root/tests/data/pages}
rounds=${BENCH_ROUNDS:-9}
rebuild=1
for arg in "$@"; do
  case "$arg" in
    --no-build) rebuild=0 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
say() { echo "links-batch.sh: $*" >&2; }

if [ "$rebuild" = 1 ]; then
  "$root/scripts/install-deps.sh" >&2
  mkdir -p "$out"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" \
    -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >"$out/cmake.log" 2>&1 ||
    { cat "$out/cmake.log" >&2; exit 1; }
  cmake --build "$build" --target quorvane-cli >"$out/build.log" 2>&1 ||
    { tail -40 "$out/build.log" >&2; say "the build failed (see $out/build.log)"; exit 1; }
fi
cli="$build/cli/quorvane-cli"
[ -x "$cli" ] || { say "no $cli (run without --no-build)"; exit 1; }

# 400 inputs: the sample pages copied round after round, named so that the
# folder's order is the order they were made in.
inputs="$out/batch400"
rm -rf "$inputs"
mkdir -p "$inputs"
mapfile -t pages < <(find "$corpus" -maxdepth 1 -name '*.html' | sort)
[ "${#pages[@]}" -gt 0 ] || { say "no pages in $corpus"; exit 1; }
n=0
while [ "$n" -lt 400 ]; do
  for page in "${pages[@]}"; do
    [ "$n" -lt 400 ] || break
    n=$((n + 1))
    cp "$page" "$inputs/$(printf '%03d' "$n")-$(basename "$page")"
  done
done
bytes=$(cat "$inputs"/* | wc -c)
say "400 inputs, $((bytes / 1000000)) MB, in $inputs"
# The same pages as two halves (links to the files), for two -j 1 runs at
# once: what two cores give to two processes that share nothing.
for half in 1 2; do rm -rf "$out/half$half" && mkdir -p "$out/half$half"; done
n=0
for file in "$inputs"/*; do
  n=$((n + 1))
  ln -s "$file" "$out/half$((n % 2 + 1))/$(basename "$file")"
done

heavy="--lazy --resolve --base https://example.com/ --format jsonl"
declare -A command=(
  [j1]="$cli links page -j 1 $inputs"
  [j2]="$cli links page -j 2 $inputs"
  [halves]="$cli links page -j 1 $out/half1 & $cli links page -j 1 $out/half2 & wait"
  [xargs]="find $inputs -name '*.html' | sort | xargs -P 2 -n 1 $cli links page"
  [heavy-j1]="$cli links page $heavy -j 1 $inputs"
  [heavy-j2]="$cli links page $heavy -j 2 $inputs"
  [heavy-xargs]="find $inputs -name '*.html' | sort | xargs -P 2 -n 1 $cli links page $heavy"
)
order=(j1 j2 halves xargs heavy-j1 heavy-j2 heavy-xargs)

# The two thread counts must give the same bytes.
for job in "" "$heavy"; do
  # shellcheck disable=SC2086
  cmp -s <("$cli" links page $job -j 1 "$inputs" 2>/dev/null) <("$cli" links page $job -j 2 "$inputs" 2>/dev/null) ||
    { say "-j 1 and -j 2 differ${job:+ with $job}"; exit 1; }
done

load() { cut -d' ' -f1-3 /proc/loadavg; }
say "load average before: $(load)"
declare -A times=()
# Runs the commands named in "$@" once each per round, in a rotating order;
# after a run of 400 processes the system settles for a second, so that its
# clean-up does not take the next command's core.
time_rounds() {
  local group=("$@") round i name start end
  for ((round = 0; round < rounds; round++)); do
    for ((i = 0; i < ${#group[@]}; i++)); do
      name=${group[$(((i + round) % ${#group[@]}))]}
      start=${EPOCHREALTIME/./}
      eval "${command[$name]}" >/dev/null 2>&1
      end=${EPOCHREALTIME/./}
      times[$name]+="$(((end - start) / 1000)) "
      case "$name" in *xargs) sleep 1 ;; esac
    done
  done
}
time_rounds j1 j2 halves heavy-j1 heavy-j2
time_rounds xargs heavy-xargs
say "load average after: $(load)"

median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
declare -A ms=()
for name in "${order[@]}"; do ms[$name]=$(echo "${times[$name]}" | median); done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# The median of the rounds' own ratios of two commands: the two run in the
# same round, seconds apart, so a slow spell of a shared machine slows both.
paired_ratio() {
  paste -d' ' <(echo "${times[$1]}" | tr ' ' '\n' | sed '/^$/d') <(echo "${times[$2]}" | tr ' ' '\n' | sed '/^$/d') |
    awk '{print $1 / $2}' | median | awk '{printf "%.2f", $1}'
}
verdict() { awk -v r="$1" -v t="$2" 'BEGIN {print (r >= t) ? "met" : "MISSED"}'; }
printf '%-44s %10s\n' "median wall time of $rounds rounds" "ms"
for name in "${order[@]}"; do printf '%-44s %10s\n' "$name" "${ms[$name]}"; done
echo
printf '%-44s %8sx  (what the machine gives two processes)\n' "two -j 1 runs over halves against -j 1" \
  "$(paired_ratio j1 halves)"
for prefix in "" "heavy-"; do
  speedup=$(paired_ratio "${prefix}j1" "${prefix}j2")
  versus=$(ratio "${ms[${prefix}xargs]}" "${ms[${prefix}j2]}")
  printf '%-44s %8sx  (target 1.7x: %s)\n' "${prefix}-j 2 against -j 1 (median of rounds)" "$speedup" \
    "$(verdict "$speedup" 1.7)"
  printf '%-44s %8sx  (target > 1x: %s)\n' "${prefix}-j 2 against xargs -P 2 of single runs" "$versus" \
    "$(verdict "$versus" 1.0001)"
done
