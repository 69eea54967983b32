#!/usr/bin/env bash
# Writes a page of many tiny nodes for the memory figures: PIECE repeated
# until the page holds BYTES bytes (default 20,000,000). The default piece,
# "<a>x", is the densest page of nodes there is: a node every two bytes, each
# element open inside the one before.
#
# usage: bench/make-dense-page.sh OUT [BYTES] [PIECE]
set -euo pipefail
out=${1:?usage: make-dense-page.sh OUT [BYTES] [PIECE]}
bytes=${2:-20000000}
piece=${3:-<a>x}
# head ends the pipe early: yes and tr end on a broken pipe, which pipefail
# would report as a failure; the page is whole when it has its bytes.
yes "$piece" | tr -d '\n' | head -c "$bytes" >"$out" || [ "$(stat -c %s "$out")" = "$bytes" ]
