#!/usr/bin/env bash
# The link run on a multi-gigabyte .warc.gz at -j 1, 2 and 4, side by side
# in one run with zcat (and with another build's quorvane-cli, when given):
#   1. wall time of -j 2 and -j 4 against -j 1 (targets: at least 1.8x and
#      3.2x, on an idle machine), the members inflating on the -j threads;
#   2. CPU time of -j 1 against `zcat ARCHIVE > /dev/null` (target: at most 1.2x);
#   3. peak RSS of -j 4 on the archive and on the archive twice over (the
#      same within 10%: memory does not grow with the archive's length).
# The archive: bench/make-warc.sh at 2.5 GB uncompressed (made once, kept
# in bench/out/warc-inflate). Each command runs once per round, the rounds
# rotate the order; a figure is the median of the rounds, a ratio the median
# of the rounds' own ratios. The load average is printed before and after.
#
# usage: bench/warc-inflate.sh [--no-build] [BASE_CLI]
#   BASE_CLI  another build's quorvane-cli (e.g. the revision before), run
#             beside this one at -j 1, 2 and 4
# environment:
#   QUORVANE_BENCH_BUILD  the CMake build folder (default bench/out/build, as compare.sh)
#   BENCH_ROUNDS          rounds (default 3)
#   WARC_BYTES            the archive's uncompressed size (default 2500000000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$here/out"
build=${QUORVANE_BENCH_BUILD:-$out/build}
rounds=${BENCH_ROUNDS:-3}
bytes=${WARC_BYTES:-2500000000}
rebuild=1
base=""
for arg in "$@"; do
  case "$arg" in
    --no-build) rebuild=0 ;;
    -*) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
    *) base=$arg ;;
  esac
done
say() { echo "warc-inflate.sh: $*" >&2; }

if [ "$rebuild" = 1 ]; then
  "$root/scripts/install-deps.sh" >&2
  mkdir -p "$out"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF >&2
  cmake --build "$build" --target quorvane-cli >&2
fi
cli="$build/cli/quorvane-cli"
[ -x "$cli" ] || { say "no $cli (run without --no-build)"; exit 1; }

data="$out/warc-inflate"
mkdir -p "$data"
archive="$data/crawl.warc.gz"
[ -s "$archive" ] || { say "writing $archive"; "$here/make-warc.sh" "$archive" "$bytes" >&2; }
twice="$data/crawl-twice.warc.gz"
[ -s "$twice" ] || cat "$archive" "$archive" >"$twice"

# Runs "$@" once; prints "CPU-seconds wall-seconds peak-KB".
measure() {
  /usr/bin/time -f "%U %S %e %M" -o "$data/time" "$@" >/dev/null 2>"$data/err" || { cat "$data/err" >&2; exit 1; }
  awk '{printf "%.3f %.3f %d\n", $1 + $2, $3, $4}' "$data/time"
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A cmd
cmd[zcat]="zcat $archive"
order=(zcat)
for j in 1 2 4; do
  cmd[j$j]="$cli links page --format jsonl --keep-going -j $j $archive"
  order+=(j$j)
  if [ -n "$base" ]; then
    cmd[base$j]="$base links page --format jsonl --keep-going -j $j $archive"
    order+=(base$j)
  fi
done
cmd[twice4]="$cli links page --format jsonl --keep-going -j 4 $twice"
order+=(twice4)
: >"$data/rounds"
say "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; r++)); do
  for ((k = 0; k < ${#order[@]}; k++)); do
    name=${order[$(((k + r) % ${#order[@]}))]}
    figures=$(measure ${cmd[$name]}) || exit 1
    echo "$r $name $figures" >>"$data/rounds"
  done
done
say "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# field: 3 CPU, 4 wall, 5 peak KB
figure() { awk -v n="$1" -v f="$2" '$2 == n {print $f}' "$data/rounds" | median; }
ratio() {  # median over rounds of (a's field / b's field)
  awk -v a="$1" -v b="$2" -v f="$3" '$2 == a {x[$1] = $f} $2 == b {y[$1] = $f}
    END {for (r in x) print x[r] / y[r]}' "$data/rounds" | median
}
echo "archive: $archive, $(($(stat -c %s "$archive") / 1000000)) MB packed, $((bytes / 1000000)) MB uncompressed; $rounds rounds"
printf '%-10s %8s %8s %10s\n' "run" "CPU s" "wall s" "peak MB"
for name in "${order[@]}"; do
  printf '%-10s %8.2f %8.2f %10.0f\n' "$name" "$(figure "$name" 3)" "$(figure "$name" 4)" \
    "$(echo "$(figure "$name" 5) / 1024" | bc -l)"
done
printf -- '-j 1 wall / -j 2 wall:           %.2f  (target >= 1.8)\n' "$(ratio j1 j2 4)"
printf -- '-j 1 wall / -j 4 wall:           %.2f  (target >= 3.2)\n' "$(ratio j1 j4 4)"
printf -- '-j 1 CPU / zcat CPU:             %.2f  (target <= 1.2)\n' "$(ratio j1 zcat 3)"
printf -- 'peak RSS -j 4, twice / once:     %.2f  (target within 1.10)\n' "$(ratio twice4 j4 5)"
if [ -n "$base" ]; then
  for j in 1 2 4; do
    printf -- 'base -j %d wall / this -j %d wall: %.2f\n' "$j" "$j" "$(ratio base$j j$j 4)"
  done
  printf -- 'base -j 1 wall / base -j 4 wall: %.2f\n' "$(ratio base1 base4 4)"
fi
