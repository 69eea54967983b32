#!/usr/bin/env bash
# Reading a web archive against zcat of the same file, with each gzip library:
#   1. CPU time (user + system) of `zcat FILE > /dev/null` and of warc_bench
#      FILE LIBRARY (every record read, every response's HTTP response decoded
#      and page-checked) for libdeflate, zlib and ISA-L's igzip, on a .warc.gz
#      of 220 MB uncompressed (bench/make-warc.sh); each round runs all four in
#      a rotating order; a figure is the median of the rounds, a ratio the
#      median of the rounds' own ratios to zcat;
#   2. peak RSS on that archive and on the archive twice over (the same file
#      concatenated: it must be the same peak, within 10%);
#   3. with --callgrind, instruction counts (callgrind, whole process) of the
#      same four on a 22 MB archive, steady where CPU time is noisy.
#
# usage: bench/warc-read.sh [--no-build] [--callgrind]
# environment:
#   QUORVANE_BENCH_BUILD  the CMake build folder (default bench/out/build, as compare.sh)
#   BENCH_ROUNDS          rounds (default 5)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$here/out"
build=${QUORVANE_BENCH_BUILD:-$out/build}
rounds=${BENCH_ROUNDS:-5}
rebuild=1
callgrind=0
for arg in "$@"; do
  case "$arg" in
    --no-build) rebuild=0 ;;
    --callgrind) callgrind=1 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
say() { echo "warc-read.sh: $*" >&2; }

mkdir -p "$out"
if [ "$rebuild" = 1 ]; then
  "$root/scripts/install-deps.sh" libisal-dev time valgrind >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" \
    -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >"$out/cmake.log" 2>&1 ||
    { cat "$out/cmake.log" >&2; exit 1; }
  cmake --build "$build" --target warc_bench >"$out/build.log" 2>&1 ||
    { tail -40 "$out/build.log" >&2; say "the build failed (see $out/build.log)"; exit 1; }
fi
bench="$build/bench/warc_bench"
[ -x "$bench" ] || { say "no $bench (run without --no-build)"; exit 1; }

archive="$out/bench.warc.gz"
[ -f "$archive" ] || "$here/make-warc.sh" "$archive" 220000000
double="$out/bench-twice.warc.gz"
[ -f "$double" ] || cat "$archive" "$archive" > "$double"
libraries="libdeflate zlib"
"$bench" /dev/null isal >/dev/null 2>&1 && libraries="$libraries isal"
say "archive: $archive, $(stat -c %s "$archive") bytes packed, $(zcat "$archive" | wc -c) uncompressed"
say "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# One run: prints "CPU_SECONDS PEAK_RSS_KB" of the command.
measure() {
  /usr/bin/time -f "%U %S %M" -o "$out/time.txt" "$@" >/dev/null 2>"$out/stderr.txt" ||
    { cat "$out/stderr.txt" >&2; exit 1; }
  awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$out/time.txt"
}

# Checks that every library reads the same records.
for library in $libraries; do
  "$bench" "$archive" "$library" | sed "s/^/  /" >&2
done

declare -A cpu rss
names="zcat $libraries"
read -ra list <<< "$names"
for round in $(seq 1 "$rounds"); do
  for ((k = 0; k < ${#list[@]}; k++)); do
    name=${list[$(((k + round - 1) % ${#list[@]}))]}
    if [ "$name" = zcat ]; then
      read -r seconds kb < <(measure zcat "$archive")
    else
      read -r seconds kb < <(measure "$bench" "$archive" "$name")
    fi
    cpu[$name]+="$seconds "
    rss[$name]+="$kb "
  done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo
echo "CPU time (user + system), median of $rounds rounds; ratio: median of the rounds' ratios to zcat"
printf '%-12s %10s %10s %12s\n' program seconds "x zcat" "peak RSS MB"
zcats=(${cpu[zcat]})
for name in $names; do
  values=(${cpu[$name]})
  ratios=""
  for i in "${!values[@]}"; do ratios+="$(awk -v a="${values[$i]}" -v b="${zcats[$i]}" 'BEGIN { printf "%.3f", a / b }') "; done
  peak=$(echo "${rss[$name]}" | tr ' ' '\n' | grep -v '^$' | sort -g | tail -1)
  printf '%-12s %10s %10s %12s\n' "$name" "$(echo "${cpu[$name]}" | median)" "$(echo "$ratios" | median)" \
    "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')"
done

echo
echo "Peak RSS (MB), libdeflate: the archive against the archive twice over"
read -r _ once < <(measure "$bench" "$archive" libdeflate)
read -r _ twice < <(measure "$bench" "$double" libdeflate)
awk -v a="$once" -v b="$twice" 'BEGIN { printf "  once %.1f  twice %.1f  ratio %.3f\n", a / 1024, b / 1024, b / a }'

if [ "$callgrind" = 1 ]; then
  small="$out/bench-small.warc.gz"
  [ -f "$small" ] || "$here/make-warc.sh" "$small" 22000000
  echo
  echo "Instructions (callgrind, whole process, millions) on $(zcat "$small" | wc -c) bytes uncompressed"
  count() {
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" "$@" >/dev/null 2>"$out/callgrind.log"
    grep -m1 -E '^summary:|^totals:' "$out/callgrind.out" | awk '{ print $2 }'
  }
  base=$(count gzip -dc "$small")
  printf '  %-12s %10d %8s\n' "zcat" $((base / 1000000)) "1.00x"
  for library in $libraries; do
    n=$(count "$bench" "$small" "$library")
    printf '  %-12s %10d %8s\n' "$library" $((n / 1000000)) "$(awk -v a="$n" -v b="$base" 'BEGIN { printf "%.2fx", a / b }')"
  done
fi
say "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
