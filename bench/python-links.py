#!/usr/bin/python3
"""The Python module side by side with its peers and with the cli, in one run
(not a test: figures for bench/README.md).

  1. The sample pages' links, pages per second: quorvane.links against lxml
     (lxml.html.fromstring + //a/@href), html5lib (its etree, every a[href]),
     BeautifulSoup (html.parser, find_all a[href]) and quorvane-cli run as a
     subprocess per page.
  2. The per-call overhead: quorvane.links on an empty page.
  3. The 21 MB page (bench/make-big-page.sh): one thread, then 4 threads of a
     ThreadPoolExecutor, each call on its own copy of the page.
  4. A .warc.gz (bench/make-warc.sh) read whole: records per second through
     quorvane.archive against quorvane-cli links --format jsonl on it.

usage: PYTHONPATH=BUILD/python bench/python-links.py --cli BUILD/cli/quorvane-cli
           --big-page BIG.html --warc ARCHIVE.warc.gz [--rounds N]
"""

import argparse
import os
import pathlib
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor

import bs4
import html5lib
import lxml.html

import quorvane

HERE = pathlib.Path(__file__).resolve().parent


def rate(count, work, rounds):
    """The best of `rounds` runs of `work`, as `count` items per second."""
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        work()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None or elapsed < best else best
    return count / best, best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--big-page", required=True)
    parser.add_argument("--warc", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    pages = [p.read_bytes() for p in sorted((HERE.parent / "tests" / "data" / "pages").glob("*.html"))]
    paths = sorted((HERE.parent / "tests" / "data" / "pages").glob("*.html"))
    print(f"load average before: {os.getloadavg()}  cores: {os.cpu_count()}")

    import warnings
    warnings.simplefilter("ignore", quorvane.PageWarning)
    peers = {
        "quorvane.links": lambda: [quorvane.links(p) for p in pages],
        "lxml //a/@href": lambda: [lxml.html.fromstring(p).xpath("//a/@href") for p in pages],
        "html5lib a[href]": lambda: [
            [a.get("href") for a in html5lib.parse(p, namespaceHTMLElements=False).iter("a") if a.get("href")]
            for p in pages
        ],
        "bs4 html.parser a[href]": lambda: [
            [a["href"] for a in bs4.BeautifulSoup(p, "html.parser").find_all("a", href=True)] for p in pages
        ],
        "quorvane-cli per page": lambda: [
            subprocess.run([args.cli, "links", "page", str(p)], capture_output=True, check=True) for p in paths
        ],
    }
    print(f"\n1. sample pages ({len(pages)} pages, {sum(map(len, pages)) / 1e6:.2f} MB), best of {args.rounds}")
    rates = {}
    for name, work in peers.items():
        rates[name], _ = rate(len(pages), work, args.rounds)
        print(f"   {name:26s} {rates[name]:10.1f} pages/s")
    print(f"   quorvane.links / lxml: {rates['quorvane.links'] / rates['lxml //a/@href']:.2f}x")

    calls = 200000
    per_second, _ = rate(calls, lambda: [quorvane.links(b"") for _ in range(calls)], args.rounds)
    print(f"\n2. empty page: {1e6 / per_second:.2f} us per quorvane.links call")

    big = pathlib.Path(args.big_page).read_bytes()
    jobs = 8
    one, one_time = rate(jobs, lambda: [quorvane.links(big) for _ in range(jobs)], 3)
    with ThreadPoolExecutor(max_workers=4) as pool:
        four, four_time = rate(jobs, lambda: list(pool.map(quorvane.links, [big] * jobs)), 3)
    print(f"\n3. {len(big) / 1e6:.1f} MB page, {jobs} calls: 1 thread {one_time:.2f} s, 4 threads {four_time:.2f} s: "
          f"{four / one:.2f}x")

    records = sum(1 for _ in quorvane.archive(args.warc))
    module, _ = rate(records, lambda: sum(1 for _ in quorvane.archive(args.warc)), 3)
    cli, _ = rate(records, lambda: subprocess.run([args.cli, "links", "page", "--format", "jsonl", "-j", "1",
                                                   "--keep-going", args.warc], capture_output=True), 3)
    cli_all, _ = rate(records, lambda: subprocess.run([args.cli, "links", "page", "--format", "jsonl",
                                                       "--keep-going", args.warc], capture_output=True), 3)
    print(f"\n4. {args.warc}: {records} records: quorvane.archive {module:.0f} records/s, "
          f"quorvane-cli -j 1 {cli:.0f} records/s, quorvane-cli (all cores) {cli_all:.0f} records/s")
    print(f"\nload average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
