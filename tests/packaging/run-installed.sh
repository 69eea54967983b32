#!/bin/sh
# run-installed.sh BINDIR: the installed programs in BINDIR run: quorvane-cli
# answers its version and help and lists a page's links, and the window stays up for
# three seconds under the offscreen platform (it would end at once if another
# window held the one-window lock, so it gets a runtime folder of its own).
set -eu
bin=$1

"$bin/quorvane-cli" --version | grep -q '^quorvane-cli [0-9]'
"$bin/quorvane" --version | grep -q '^quorvane [0-9]'
"$bin/quorvane-cli" links --help | grep -q '^usage: quorvane-cli links'

out=$(printf '<a href="/a">A</a><img src="/i.png"><a href="/A">a</a>' | "$bin/quorvane-cli" links page --base http://x.de)
[ "$out" = "http://x.de/a" ] || { echo "quorvane-cli links printed: $out"; exit 1; }

runtime=$(mktemp -d)
code=0
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime timeout 3 "$bin/quorvane" || code=$?
rm -rf "$runtime"
[ "$code" -eq 124 ] || { echo "the window ended with exit code $code within 3 s"; exit 1; }
echo "the installed programs run"
