"""quorvane.archive: the records of a web archive with their pages' links,
from a path or a file object, as quorvane-cli links reads them."""

import gc
import gzip
import io
import json
import os
import subprocess
import threading

import pytest

import quorvane
from conftest import http_response, run_cli, warc_record


def summary(archive):
    return [
        (r.uri, r.record_id, r.status, r.skipped, r.error_kind, [l.value for l in links]) for r, links in archive
    ]


EXPECTED = [
    ("http://a.example/", "<urn:uuid:1>", 200, None, None, ["http://a.example/one"]),
    ("http://b.example/x/", "<urn:uuid:2>", 404, "not-2xx", None, []),
    ("", "", None, None, "warc", []),
    ("http://c.example/", "<urn:uuid:3>", None, "not-response", None, []),
    ("http://d.example/p/", "<urn:uuid:4>", 200, None, None, ["http://d.example/p/two"]),
]


def test_records_damaged_ones_too_and_iteration_goes_on(small_archive):
    assert summary(quorvane.archive(small_archive, resolve=True)) == EXPECTED
    records = [r for r, _ in quorvane.archive(str(small_archive))]
    assert records[2].error and records[2].error_kind == "warc" and records[2].offset > 0
    assert all(r.error is None for i, r in enumerate(records) if i != 2)
    assert records[0].offset == 0 and records[0].date == "2026-12-18T08:00:00Z" and records[0].length > 0


@pytest.mark.parametrize(
    "open_source",
    [
        lambda path: open(path, "rb"),
        lambda path: io.BytesIO(path.read_bytes()),
        lambda path: io.BufferedReader(io.BytesIO(path.read_bytes()), buffer_size=7),
        lambda path: os.fspath(path).encode(),
    ],
    ids=["file", "BytesIO", "small reads", "bytes path"],
)
def test_a_file_object_reads_as_the_path(small_archive, open_source):
    assert summary(quorvane.archive(open_source(small_archive), resolve=True)) == EXPECTED


def test_links_are_the_clis_rows_record_by_record(small_archive):
    rows = [json.loads(line) for line in run_cli("links", "page", "--format", "jsonl", "--keep-going", "--all",
                                                  str(small_archive)).splitlines()]
    want = [(row["input"], row["offset"], row["link"], row["line"], row["col"]) for row in rows if "link" in row]
    got = [(r.uri, r.offset, l.value, l.line, l.col) for r, links in quorvane.archive(small_archive, all=True)
           for l in links]
    assert got == want


def test_the_iterator_outlives_its_file_object(small_archive):
    def records():
        return quorvane.archive(open(small_archive, "rb"))  # nothing else holds the file

    iterator = records()
    gc.collect()
    assert len(list(iterator)) == len(EXPECTED)


def test_a_closed_file_object_ends_the_iteration_with_an_error(small_archive):
    file = open(small_archive, "rb")
    iterator = quorvane.archive(file)
    file.close()
    with pytest.raises(quorvane.Error, match="closed file") as raised:
        next(iterator)
    assert raised.value.kind == "read"
    with pytest.raises(StopIteration):
        next(iterator)


def test_a_missing_file_and_a_text_file_object(tmp_path):
    with pytest.raises(quorvane.Error, match="cannot open .*missing.warc") as raised:
        quorvane.archive(tmp_path / "missing.warc")
    assert raised.value.kind == "read"
    with pytest.raises(quorvane.Error, match="read answered no bytes"):
        next(quorvane.archive(io.StringIO("WARC/1.1")))


def test_reading_releases_the_gil(small_archive, tmp_path):
    """A thread blocks inside the reader, opening and reading a named pipe
    that no one writes yet; only when the GIL is free meanwhile can this
    thread open the pipe and write the archive into it."""
    fifo = tmp_path / "pipe.warc.gz"
    os.mkfifo(fifo)
    found = []
    reader = threading.Thread(target=lambda: found.extend(summary(quorvane.archive(fifo, resolve=True))))
    reader.start()
    with open(fifo, "wb") as out:
        out.write(small_archive.read_bytes())
    reader.join(timeout=60)
    assert not reader.is_alive() and found == EXPECTED


@pytest.mark.parametrize(
    "pack,suffix",
    [
        (lambda raw, path: path.write_bytes(raw), ".warc"),
        (lambda raw, path: path.write_bytes(gzip.compress(raw)), ".warc.gz"),  # one stream for the whole file
        (lambda raw, path: subprocess.run(["zstd", "-q", "-o", str(path)], input=raw, check=True), ".warc.zst"),
    ],
    ids=["plain", "one gzip stream", "zstd"],
)
def test_every_packing_of_the_same_records(tmp_path, pack, suffix):
    raw = b"".join(
        warc_record("response", f"http://s{i}.example/", http_response(200, b'<a href="p">p</a>'), f"<urn:uuid:{i}>")
        for i in range(3)
    )
    path = tmp_path / ("records" + suffix)
    pack(raw, path)
    want = [(f"http://s{i}.example/", f"<urn:uuid:{i}>", [f"http://s{i}.example/p"]) for i in range(3)]
    for source in (path, open(path, "rb")):
        assert [(r.uri, r.record_id, [l.value for l in links]) for r, links in quorvane.archive(source, resolve=True)] == want
