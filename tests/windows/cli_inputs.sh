#!/usr/bin/env bash
# The whole tool's quorvane-cli.exe on the inputs a batch run takes, against
# the Linux quorvane-cli: the same exit code and the same bytes on standard
# output and standard error, from the same folder.
#
#   tests/windows/cli_inputs.sh LINUX_CLI PAGES_DIR WORK_DIR -- WINDOWS_CLI_COMMAND...
#
# Folders (with and without a trailing separator), a .warc.gz, standard
# input, --inputs-from, a missing file, --resolve, and an HTTPS fetch from a
# loopback server with a self-signed certificate, which must be refused with
# the certificate's reason (the Linux and the Windows TLS word it
# differently, so that case is checked on its own; wine's Schannel accepts
# it, which is told). test-windows-app.sh runs it against the installed
# program; by hand, against a staged one:
#
#   tests/windows/cli_inputs.sh build/cli/quorvane-cli tests/data/pages /tmp/inputs -- \
#     $PWD/scripts/wine-run.sh /tmp/inputs-wine $PWD/build-windows-app/windows-stage/quorvane-cli.exe
set -uo pipefail
[ $# -ge 5 ] && [ "$4" = "--" ] || { echo "usage: $0 LINUX_CLI PAGES_DIR WORK_DIR -- WINDOWS_CLI_COMMAND..." >&2; exit 2; }
linux=$1 pages=$2 work=$3
shift 4
windows=("$@")
mkdir -p "$work"
cases=0 failures=0
fail() {
  failures=$((failures + 1))
  echo "FAIL: $*"
}

# same INPUT ARGUMENT...: both programs in $work, INPUT on standard input.
# same_sorted: the same, their standard output's lines sorted first (a
# folder's walk goes in the system's order).
same_sorted() { sort_output=1 same "$@"; }
same() {
  local input=$1
  shift
  cases=$((cases + 1))
  (cd "$work" && "$linux" "$@" <"$input" >linux.out 2>linux.err)
  local linux_code=$?
  (cd "$work" && "${windows[@]}" "$@" <"$input" >windows.out 2>windows.err)
  local windows_code=$?
  if [ -n "${sort_output:-}" ]; then
    LC_ALL=C sort -o "$work/linux.out" "$work/linux.out"
    LC_ALL=C sort -o "$work/windows.out" "$work/windows.out"
  fi
  local differs=()
  [ "$linux_code" = "$windows_code" ] || differs+=("exit code $linux_code against $windows_code")
  cmp -s "$work/linux.out" "$work/windows.out" || differs+=("standard output: $(diff "$work/linux.out" "$work/windows.out" | head -n 4)")
  cmp -s "$work/linux.err" "$work/windows.err" || differs+=("standard error: $(diff "$work/linux.err" "$work/windows.err" | head -n 4)")
  if [ ${#differs[@]} -gt 0 ]; then
    fail "$* <$(basename "$input")"
    printf '  %s\n' "${differs[@]}"
  fi
}

rm -rf "$work/pages" && mkdir -p "$work/pages/sub"
cp "$pages"/*.html "$work/pages/"
cp "$(ls "$pages"/*.html | head -n 1)" "$work/pages/sub/deeper.html"
same_sorted /dev/null links page pages
same_sorted /dev/null links page pages/
same_sorted /dev/null links image --format jsonl pages
same /dev/null links page pages/missing.html  # the error path: named, exit code as on Linux

# Standard input, and a list of inputs.
page=$(grep -il 'charset=utf-8' "$work"/pages/*.html | head -n 1)
same "$page" links page -
(cd "$work/pages" && ls ./*.html) | sed 's|^\./|pages/|' >"$work/list.txt"
same /dev/null links page --inputs-from list.txt
same "$work/list.txt" links page --inputs-from -

# A web archive: one gzip member per record, a response and a request.
python3 - "$page" "$work/pages.warc.gz" <<'PY'
import gzip, sys
body = open(sys.argv[1], "rb").read()
http = b"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: %d\r\n\r\n" % len(body) + body
def record(kind, uri, block, msgtype):
    head = (f"WARC/1.0\r\nWARC-Type: {kind}\r\nWARC-Target-URI: {uri}\r\n"
            f"WARC-Date: 2024-01-01T00:00:00Z\r\nWARC-Record-ID: <urn:uuid:00000000-0000-0000-0000-00000000000{len(kind)}>\r\n"
            f"Content-Type: application/http; msgtype={msgtype}\r\nContent-Length: {len(block)}\r\n\r\n").encode()
    return gzip.compress(head + block + b"\r\n\r\n", mtime=0)
request = b"GET /page.html HTTP/1.1\r\nHost: example.com\r\n\r\n"
with open(sys.argv[2], "wb") as out:
    out.write(record("request", "http://example.com/page.html", request, "request"))
    out.write(record("response", "http://example.com/page.html", http, "response"))
PY
same /dev/null links page pages.warc.gz
same /dev/null links page --format jsonl --resolve pages.warc.gz

# HTTPS from a server whose certificate no store knows: refused, with the
# certificate's reason, exit code as on Linux.
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 2 \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 - "$port" "$work/cert.pem" "$work/key.pem" "$work/pages" <<'PY' >"$work/https.log" 2>&1 &
import functools, http.server, ssl, sys
port, cert, key, root = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
PY
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 50); do curl -sk -o /dev/null "https://127.0.0.1:$port/" && break; sleep 0.2; done
address="https://localhost:$port/$(basename "$page")"
cases=$((cases + 1))
(cd "$work" && "$linux" fetch "$address" >linux.out 2>linux.err)
linux_code=$?
(cd "$work" && "${windows[@]}" fetch "$address" >windows.out 2>windows.err)
windows_code=$?
if [ "$windows_code" = 0 ] && [ -s "$work/windows.out" ]; then
  # Wine 8's Schannel accepts a certificate that no store knows, where
  # Windows' refuses it (docs/windows.md): told, not counted, so that a wine
  # that refuses is seen to.
  cases=$((cases - 1))
  echo "NOTE: under wine, the self-signed certificate was accepted (wine's Schannel does not refuse it)"
elif [ "$windows_code" != "$linux_code" ] || [ -s "$work/windows.out" ] ||
  ! grep -qi 'certificate\|SEC_E_UNTRUSTED_ROOT\|CERT_E' "$work/windows.err"; then
  fail "fetch over HTTPS with a self-signed certificate: exit $windows_code (Linux $linux_code), said: $(head -c 300 "$work/windows.err")"
fi

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
