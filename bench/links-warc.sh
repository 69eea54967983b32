#!/usr/bin/env bash
# quorvane-cli links on a web archive, side by side with its peers in one run:
#   1. `links page --format jsonl -j 1 ARCHIVE` CPU time against
#      `zcat ARCHIVE > /dev/null` (target: at most 2.0x);
#   2. the same with -j 2 against -j 1, wall time (target: at least 1.7x);
#   3. the archive's pages saved as a folder of files, the same run over the
#      folder (target: the archive run at most 1.2x the folder run);
#   4. peak RSS of the archive run against the run over the archive twice
#      over (target: the same within 10%), with -j 2 and with -j 1 (with two
#      threads the peak also depends on which large pages happen to be in
#      flight together), and of a run over N large pages against 2N (the
#      same within 10%).
# The archive comes from bench/make-warc.sh (at least 200 MB uncompressed).
# Each command runs once per round, the rounds rotate the order; a figure is
# the median of the rounds, a ratio the median of the rounds' own ratios.
#
# usage: bench/links-warc.sh [--no-build]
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
for arg in "$@"; do
  case "$arg" in
    --no-build) rebuild=0 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
say() { echo "links-warc.sh: $*" >&2; }

if [ "$rebuild" = 1 ]; then
  "$root/scripts/install-deps.sh" >&2
  mkdir -p "$out"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF >&2
  cmake --build "$build" --target quorvane-cli >&2
fi
cli="$build/cli/quorvane-cli"
[ -x "$cli" ] || { say "no $cli (run without --no-build)"; exit 1; }

data="$out/links-warc"
mkdir -p "$data"
archive="$data/crawl.warc.gz"
[ -s "$archive" ] || { say "writing $archive"; "$here/make-warc.sh" "$archive" >&2; }
twice="$data/crawl-twice.warc.gz"
[ -s "$twice" ] || cat "$archive" "$archive" >"$twice"

# The archive's pages as files (2xx HTML responses, their codings undone),
# named in archive order, for the folder run.
pages="$data/pages"
if [ ! -d "$pages" ]; then
  say "saving the archive's pages in $pages"
  python3 - "$archive" "$pages.tmp" <<'PY'
import gzip, io, os, sys, zlib
archive, folder = sys.argv[1], sys.argv[2]
os.makedirs(folder, exist_ok=True)
data = gzip.open(archive, "rb").read()
def dechunk(body):
    out, at = b"", 0
    while True:
        end = body.index(b"\r\n", at)
        size = int(body[at:end].split(b";")[0], 16)
        if size == 0:
            return out
        out += body[end + 2:end + 2 + size]
        at = end + 2 + size + 2
at, count = 0, 0
while True:
    start = data.find(b"WARC/1.", at)
    if start < 0:
        break
    head_end = data.index(b"\r\n\r\n", start)
    headers = {}
    for line in data[start:head_end].split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        headers[name.strip().lower()] = value.strip()
    length = int(headers[b"content-length"])
    block = data[head_end + 4:head_end + 4 + length]
    at = head_end + 4 + length
    if headers.get(b"warc-type") != b"response":
        continue
    http_head, _, body = block.partition(b"\r\n\r\n")
    lines = http_head.split(b"\r\n")
    status = int(lines[0].split()[1])
    fields = {}
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        fields[name.strip().lower()] = value.strip().lower()
    if not 200 <= status < 300 or b"html" not in fields.get(b"content-type", b""):
        continue
    if fields.get(b"transfer-encoding") == b"chunked":
        body = dechunk(body)
    if fields.get(b"content-encoding") in (b"gzip", b"x-gzip"):
        body = gzip.decompress(body)
    elif fields.get(b"content-encoding") == b"deflate":
        body = zlib.decompress(body)
    count += 1
    with open(os.path.join(folder, "%07d.html" % count), "wb") as out:
        out.write(body)
print(count, "pages", file=sys.stderr)
PY
  mv "$pages.tmp" "$pages"
fi

# N and 2N large pages (20 MB each), as links to one file.
big="$data/big"
if [ ! -d "$big/32" ]; then
  mkdir -p "$big"
  [ -s "$big/page.html" ] || "$here/make-big-page.sh" "$big/page.html" 20000000 >&2
  for n in 16 32; do
    mkdir -p "$big/$n"
    for i in $(seq 1 "$n"); do ln -sf ../page.html "$big/$n/p$i.html"; done
  done
fi

# Runs "$@" once; prints "CPU-seconds wall-seconds peak-KB".
measure() {
  /usr/bin/time -f "%U %S %e %M" -o "$data/time" "$@" >/dev/null 2>"$data/err" || { cat "$data/err" >&2; exit 1; }
  awk '{printf "%.3f %.3f %d\n", $1 + $2, $3, $4}' "$data/time"
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A cmd
cmd[zcat]="zcat $archive"
cmd[j1]="$cli links page --format jsonl --keep-going -j 1 $archive"
cmd[j2]="$cli links page --format jsonl --keep-going -j 2 $archive"
cmd[folder]="$cli links page --format jsonl --keep-going -j 1 $pages"
cmd[twice]="$cli links page --format jsonl --keep-going -j 2 $twice"
cmd[twice1]="$cli links page --format jsonl --keep-going -j 1 $twice"
cmd[big16]="$cli links page --format jsonl -j 2 $big/16"
cmd[big32]="$cli links page --format jsonl -j 2 $big/32"
order=(zcat j1 j2 folder twice twice1 big16 big32)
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
size=$(stat -c %s "$archive")
unpacked=$(gzip -dc "$archive" | wc -c)
echo "archive: $archive, $((size / 1000000)) MB, $((unpacked / 1000000)) MB uncompressed; $(ls "$pages" | wc -l) pages; $rounds rounds"
printf '%-44s %8s %8s %10s\n' "run" "CPU s" "wall s" "peak MB"
for name in "${order[@]}"; do
  printf '%-44s %8.2f %8.2f %10.0f\n' "$name: ${cmd[$name]##*/}" "$(figure "$name" 3)" "$(figure "$name" 4)" \
    "$(echo "$(figure "$name" 5) / 1024" | bc -l)"
done
printf 'archive -j 1 CPU / zcat CPU:              %.2f  (target <= 2.0)\n' "$(ratio j1 zcat 3)"
printf 'archive -j 1 wall / -j 2 wall:            %.2f  (target >= 1.7)\n' "$(ratio j1 j2 4)"
printf 'archive -j 1 CPU / folder -j 1 CPU:       %.2f  (target <= 1.2)\n' "$(ratio j1 folder 3)"
printf 'peak RSS, archive twice / once (-j 2):    %.2f  (target within 1.10)\n' "$(ratio twice j2 5)"
printf 'peak RSS, archive twice / once (-j 1):    %.2f  (target within 1.10)\n' "$(ratio twice1 j1 5)"
printf 'peak RSS, 32 / 16 large pages (-j 2):     %.2f  (target within 1.10)\n' "$(ratio big32 big16 5)"
