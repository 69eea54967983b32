#!/usr/bin/env bash
# What loading libcurl, ICU and libpsl when first needed (instead of linking
# them) saves each run of quorvane-cli: the instructions (callgrind, the
# dynamic loader's included) and the time of `dump` and `links page` on a
# small page, as the program runs (nothing loaded: the page needs none of
# them) and with each library loaded at start as if it were linked
# (LD_PRELOAD, which loads it and everything it depends on before main).
#
# usage: bench/library-startup.sh [CLI]   (default bench/out/build/cli/quorvane-cli)
# Needs valgrind; perf (if present) adds the time of 200 runs each.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/out/build/cli/quorvane-cli}
[ -x "$cli" ] || { echo "library-startup.sh: no $cli (build the target quorvane-cli)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "library-startup.sh: valgrind is needed" >&2; exit 2; }

out="$here/out/library-startup"
mkdir -p "$out"
page="$out/small.html"
printf '<html><body><a href="/a">A</a><a href="/B">b</a><img src="x.png"></body></html>\n' >"$page"

# The installed file of a library, by the start of its name ("libicuuc.so.").
library() { ldconfig -p | awk -v name="$1" 'index($1, name) == 1 { print $NF; exit }'; }
curl=$(library libcurl.so.4)
icu="$(library libicuuc.so.) $(library libicui18n.so.)"
psl=$(library libpsl.so.5)

instructions() {
  LD_PRELOAD="$1" valgrind --tool=callgrind --callgrind-out-file=/dev/null "${@:2}" 2>&1 >/dev/null |
    awk '/Collected/ { print $NF }'
}
milliseconds() {
  command -v perf >/dev/null || { echo "-"; return; }
  LD_PRELOAD="$1" perf stat -r 200 "${@:2}" 2>&1 >/dev/null |
    awk '/seconds time elapsed/ { printf "%.2f", $1 * 1000 }'
}

printf '%-34s %-14s %14s %8s %10s\n' "loaded at start" "command" "instructions" "ratio" "ms"
for row in "nothing (as the program runs)|" "libpsl|$psl" "ICU (uc, i18n)|$icu" \
  "libcurl|$curl" "all three|$curl $icu $psl"; do
  name=${row%%|*}
  preload=${row#*|}
  for command in dump links; do
    args=("$command" "$page")
    [ "$command" = links ] && args=(links page "$page")
    n=$(instructions "$preload" "$cli" "${args[@]}")
    [ "$command" = dump ] && [ -z "$preload" ] && base_dump=$n
    [ "$command" = links ] && [ -z "$preload" ] && base_links=$n
    base=$base_dump
    [ "$command" = links ] && base=$base_links
    label=$command
    [ "$command" = links ] && label="links page"
    printf '%-34s %-14s %14s %7.1fx %10s\n' "$name" "$label" "$n" "$(echo "$n / $base" | bc -l)" \
      "$(milliseconds "$preload" "$cli" "${args[@]}")"
  done
done
