#!/usr/bin/env bash
# Writes a web archive for the benchmarks, the same bytes on every run and
# without the network: a .warc.gz with one gzip member per record (as
# crawlers write them), WARC/1.0, holding a warcinfo record, then for each
# address a request and a response record, and a metadata record now and then.
#
# The responses: the sample pages and bigger pages made from them (100 KB to
# 2 MB, the sample pages cut at seeded places and joined), each under many
# addresses (http://site-N.example/path-M); about one in eight is sent
# gzip-encoded, one in eight chunked, and one in twenty is a 404, a redirect
# or an image. It stops once the uncompressed archive reaches the size asked.
#
# usage: bench/make-warc.sh OUT [UNCOMPRESSED_BYTES] [CORPUS_DIR]
#   UNCOMPRESSED_BYTES default 220000000 (at least 200 MB uncompressed)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: make-warc.sh OUT [UNCOMPRESSED_BYTES] [CORPUS_DIR]}
target=${2:-220000000}
corpus=${3:-$here/../tests/data/pages}

python3 - "$out" "$target" "$corpus" <<'PY'
import gzip, os, random, sys, zlib

out, target, corpus = sys.argv[1], int(sys.argv[2]), sys.argv[3]
names = sorted(n for n in os.listdir(corpus) if n.endswith(".html"))
if not names:
    sys.exit("make-warc.sh: no pages in " + corpus)
pages = [open(os.path.join(corpus, n), "rb").read() for n in names]
rng = random.Random(19)

def bigger_page():
    size = rng.randint(100_000, 2_000_000)
    parts = []
    while sum(map(len, parts)) < size:
        page = rng.choice(pages)
        start = rng.randrange(len(page))
        parts.append(page[start:start + rng.randint(20_000, 200_000)])
    return b"<!DOCTYPE html><html><body>" + b"".join(parts) + b"</body></html>"

def member(data):
    # mtime 0: the same bytes on every run.
    return gzip.compress(data, compresslevel=6, mtime=0)

def record(kind, uri, block, number, content_type):
    headers = [b"WARC/1.0", b"WARC-Type: " + kind]
    if uri:
        headers.append(b"WARC-Target-URI: " + uri)
    headers += [
        b"WARC-Date: 2024-05-%02dT%02d:%02d:%02dZ" % (1 + number % 28, number % 24, number % 60, (number * 7) % 60),
        b"WARC-Record-ID: <urn:uuid:%08x-0000-4000-8000-%012x>" % (number, number),
        b"Content-Type: " + content_type,
        b"Content-Length: %d" % len(block),
    ]
    return b"\r\n".join(headers) + b"\r\n\r\n" + block + b"\r\n\r\n"

def chunked(body):
    out, at = [], 0
    while at < len(body):
        n = rng.randint(1000, 16000)
        out.append(b"%x\r\n" % len(body[at:at + n]) + body[at:at + n] + b"\r\n")
        at += n
    return b"".join(out) + b"0\r\n\r\n"

http_type = b"application/http; msgtype=response"
written = 0
number = 0
with open(out + ".tmp", "wb") as f:
    def put(data):
        global written, number
        f.write(member(data))
        written += len(data)
        number += 1
    put(record(b"warcinfo", b"", b"software: bench/make-warc.sh\r\nformat: WARC File Format 1.0\r\n", 0,
               b"application/warc-fields"))
    while written < target:
        uri = b"http://site-%d.example/path-%d.html" % (number % 997, number)
        put(record(b"request", uri, b"GET /path-%d.html HTTP/1.1\r\nHost: site-%d.example\r\nAccept-Encoding: gzip\r\n\r\n"
                   % (number, number % 997), number, b"application/http; msgtype=request"))
        roll = rng.random()
        body = rng.choice(pages) if rng.random() < 0.6 else bigger_page()
        head = b"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
        if roll < 0.05:
            kind = rng.randrange(3)
            if kind == 0:
                head, body = b"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n", b"<html>not found</html>"
            elif kind == 1:
                head, body = b"HTTP/1.1 301 Moved Permanently\r\nLocation: /moved\r\n", b""
            else:
                head, body = b"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n", bytes(rng.getrandbits(8) for _ in range(20000))
            block = head + b"Content-Length: %d\r\n\r\n" % len(body) + body
        elif roll < 0.175:
            packed = gzip.compress(body, compresslevel=6, mtime=0)
            block = head + b"Content-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(packed) + packed
        elif roll < 0.3:
            block = head + b"Transfer-Encoding: chunked\r\n\r\n" + chunked(body)
        else:
            block = head + b"Content-Length: %d\r\n\r\n" % len(body) + body
        put(record(b"response", uri, block, number, http_type))
        if number % 50 == 0:
            put(record(b"metadata", uri, b"via: bench\r\nfetchTimeMs: %d\r\n" % (number % 1000), number,
                       b"application/warc-fields"))
os.replace(out + ".tmp", out)
print("make-warc.sh: %s: %d records, %d bytes uncompressed, %d packed" % (out, number, written, os.path.getsize(out)),
      file=sys.stderr)
PY
