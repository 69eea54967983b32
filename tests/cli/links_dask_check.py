#!/usr/bin/env python3
"""The Dask recipe (scripts/links-dask.py) on a local cluster of 2 workers:
its output parts, joined in order, are byte for byte one local run's output
over the same inputs, bad pages included.

    links_dask_check.py --cli build/cli/quorvane-cli --pages tests/data/pages --script scripts/links-dask.py
"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--script", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        pages = sorted(glob.glob(os.path.join(args.pages, "*.html")))
        broken = os.path.join(work, "broken.html")
        with open(broken, "w") as out:
            out.write('<a href="/before">b</a><a href="cut')
        # Three lists: the sample pages split among them, a broken page and a missing one among them.
        names = pages + [broken, os.path.join(work, "missing.html")]
        lists = []
        for i in range(3):
            path = os.path.join(work, "list-%d.txt" % i)
            with open(path, "w") as out:
                out.write("".join(name + "\n" for name in names[i::3]))
            lists.append(path)
        links_args = ["page", "--resolve", "--format", "jsonl", "--base", "https://example.org/"]
        parts = os.path.join(work, "parts")
        run = subprocess.run([sys.executable, args.script, "--out", parts, "--workers", "2", "--cli", args.cli,
                              "--lists"] + lists + ["--"] + links_args,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if run.returncode != 0:
            sys.stderr.write(run.stderr.decode("utf-8", "replace"))
            print("0 passed, 1 failed: the recipe exited with %d" % run.returncode)
            return 1
        joined = b"".join(open(part, "rb").read() for part in sorted(glob.glob(os.path.join(parts, "part-?????"))))
        local = subprocess.run([args.cli, "links"] + links_args + ["--keep-going", "--quiet"] +
                               [item for path in lists for item in ("--inputs-from", path)],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        checks = [
            ("the local run exits 0 with --keep-going", local.returncode == 0),
            ("the joined parts equal the local run", joined == local.stdout),
            ("the broken page is a status object", b'"error":"parse"' in joined),
            ("the missing page is a status object", b'"error":"read"' in joined),
            ("the pages' links are there", joined.count(b'"kind":"page"') > 1000),
        ]
        failed = [name for name, ok in checks if not ok]
        for name in failed:
            sys.stderr.write("failed: %s\n" % name)
        print("%d passed, %d failed" % (len(checks) - len(failed), len(failed)))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
