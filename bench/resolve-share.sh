#!/usr/bin/env bash
# What resolution costs a `links page --resolve` run over the sample pages
# (tests/data/pages): the whole run's instructions under callgrind (-j 1) and
# the share of them spent resolving values (the functions named by PATTERN,
# their callees included), with --base and with each page's own file: address.
#
# usage: bench/resolve-share.sh [CLI [PATTERN]]
#   CLI      default bench/out/build/cli/quorvane-cli (a Release build)
#   PATTERN  a grep -E pattern of the resolving functions' names, default
#            "Quorvane::ParseUrl\(|Quorvane::TUrl::Href" (an older revision's:
#            "Quorvane::TUrlResolver::Resolve")
# Needs valgrind.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/out/build/cli/quorvane-cli}
pattern=${2:-'Quorvane::ParseUrl\(|Quorvane::TUrl::Href'}
[ -x "$cli" ] || { echo "resolve-share.sh: no $cli (build the target quorvane-cli)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "resolve-share.sh: valgrind is needed" >&2; exit 2; }

out="$here/out/resolve-share"
mkdir -p "$out"
pages=("$here"/../tests/data/pages/*.html)
printf '%-8s %14s %14s %7s %7s\n' run instructions resolving share links
for run in based own; do
  extra=()
  [ "$run" = based ] && extra=(--base https://www.example.com/dir/)
  valgrind --tool=callgrind --callgrind-out-file="$out/$run.out" \
    "$cli" links page --resolve -j 1 --quiet "${extra[@]}" "${pages[@]}" >"$out/$run.txt" 2>/dev/null || true
  total=$(sed -n 's/^totals: //p' "$out/$run.out")
  resolving=$(callgrind_annotate --inclusive=yes "$out/$run.out" 2>/dev/null |
    grep -E "$pattern" | awk '{gsub(",", "", $1); sum += $1} END {print sum + 0}')
  printf '%-8s %14s %14s %6.1f%% %7s\n' "$run" "$total" "$resolving" \
    "$(echo "100 * $resolving / $total" | bc -l)" "$(wc -l <"$out/$run.txt")"
done
