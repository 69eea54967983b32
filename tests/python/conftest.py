"""What the module's tests share: the built quorvane-cli, the sample pages,
and small web archives written by the tests themselves."""

import gzip
import os
import pathlib
import subprocess

import pytest

CLI = os.environ.get("QUORVANE_CLI", "quorvane-cli")
CORPUS = pathlib.Path(os.environ.get("QUORVANE_CORPUS_DIR", pathlib.Path(__file__).parents[1] / "data" / "pages"))
SAMPLE_PAGES = sorted(CORPUS.glob("*.html"))


def run_cli(*args, stdin=None):
    """quorvane-cli's standard output for `args` (it must succeed)."""
    done = subprocess.run([CLI, *args], input=stdin, capture_output=True, check=False)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    return done.stdout


def warc_record(kind, uri, block, record_id="<urn:uuid:00000000-0000-0000-0000-000000000001>"):
    """One WARC/1.1 record of type `kind` with the bytes `block`."""
    head = (
        f"WARC/1.1\r\nWARC-Type: {kind}\r\nWARC-Target-URI: {uri}\r\n"
        f"WARC-Date: 2026-12-18T08:00:00Z\r\nWARC-Record-ID: {record_id}\r\n"
        f"Content-Type: application/http; msgtype=response\r\nContent-Length: {len(block)}\r\n\r\n"
    )
    return head.encode() + block + b"\r\n\r\n"


def http_response(status, body, content_type="text/html; charset=utf-8"):
    reason = {200: "OK", 404: "Not Found"}.get(status, "X")
    return (
        f"HTTP/1.1 {status} {reason}\r\nContent-Type: {content_type}\r\n"
        f"Content-Length: {len(body)}\r\n\r\n"
    ).encode() + body


@pytest.fixture
def small_archive(tmp_path):
    """A .warc.gz of one gzip member per record: two pages, a 404, a
    request, and between them a member whose record is damaged (a wrong
    Content-Length); answers its path."""
    records = [
        warc_record("response", "http://a.example/", http_response(200, b'<a href="/one">One</a><img src=i.png>'),
                    "<urn:uuid:1>"),
        warc_record("response", "http://b.example/x/", http_response(404, b'<a href="nothere">x</a>'), "<urn:uuid:2>"),
        b"WARC/1.1\r\nWARC-Type: response\r\nContent-Length: 9999\r\n\r\nshort",
        warc_record("request", "http://c.example/", b"GET / HTTP/1.1\r\n\r\n", "<urn:uuid:3>"),
        warc_record("response", "http://d.example/p/", http_response(200, b'<a href="two">Two</a><a href=TWO>2</a>'),
                    "<urn:uuid:4>"),
    ]
    path = tmp_path / "small.warc.gz"
    with open(path, "wb") as out:
        for record in records:
            out.write(gzip.compress(record))
    return path
