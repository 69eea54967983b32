#!/usr/bin/env python3
"""Maps `quorvane-cli links` over many inputs on a Dask cluster.

Each INPUT is one task: a web archive (.warc, .warc.gz), a folder, a page,
or (with --lists) a list of pages read by --inputs-from. Every task runs
`quorvane-cli links --keep-going --quiet -j 1 LINKS-ARGS... INPUT` on a
worker and writes one output part, DIR/part-NNNNN (its standard output; its
standard error beside it as part-NNNNN.err). A part is written under a
temporary name and renamed when the task has finished, so a task that Dask
runs again leaves one whole part. Bad pages do not fail a task: --keep-going
reports them (in jsonl as status objects in their places) and the task goes
on. The parts in name order, joined, are byte for byte what one local run
over the same inputs in the same order writes.

    links-dask.py --out parts --workers 4 crawl-*.warc.gz -- page --resolve --lenient --format jsonl
    links-dask.py --out parts --scheduler tcp://10.0.0.5:8786 --lists lists/*.txt -- page --format tsv
    cat parts/part-* > links.jsonl

The tool must be installed on every worker (--cli names it), and the inputs
and DIR must be reachable there under the same names (a shared file system).
Exit code: 0 when every task's run worked (inputs may have failed), 1 when a
run itself failed (its part's .err says why), 2 for wrong usage.
"""

import argparse
import os
import subprocess
import sys


def run_task(cli, links_args, source, is_list, part):
    """One task: the links of `source` into the file `part`. Answers (exit code, standard error)."""
    command = [cli, "links"] + links_args + ["--keep-going", "--quiet", "-j", "1"]
    command += ["--inputs-from", source] if is_list else ["--", source]
    temporary = part + ".partial"
    with open(temporary, "wb") as out, open(part + ".err", "wb") as err:
        code = subprocess.call(command, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
    os.replace(temporary, part)
    with open(part + ".err", "rb") as err:
        return code, err.read().decode("utf-8", "replace")


def main(argv):
    parser = argparse.ArgumentParser(
        description="quorvane-cli links over many inputs on a Dask cluster, one output part per input.",
        usage="%(prog)s --out DIR [--scheduler ADDRESS | --workers N] [--cli PATH] [--lists] INPUT... "
        "[-- LINKS-ARGS...]")
    parser.add_argument("--out", required=True, help="the folder of the output parts")
    parser.add_argument("--scheduler", help="the address of a running Dask scheduler")
    parser.add_argument("--workers", type=int, default=2,
                        help="without --scheduler: a local cluster of N worker processes (default 2)")
    parser.add_argument("--cli", default="quorvane-cli", help="the tool on the workers (default: quorvane-cli)")
    parser.add_argument("--lists", action="store_true", help="each INPUT is a list of pages (--inputs-from)")
    parser.add_argument("inputs", nargs="+", metavar="INPUT")
    if "--" in argv:
        at = argv.index("--")
        argv, links_args = argv[:at], argv[at + 1:]
    else:
        links_args = []
    args = parser.parse_args(argv)
    if not links_args:
        links_args = ["page", "--format", "jsonl"]

    from dask.distributed import Client, LocalCluster

    os.makedirs(args.out, exist_ok=True)
    parts = [os.path.join(os.path.abspath(args.out), "part-%05d" % i) for i in range(len(args.inputs))]
    sources = [os.path.abspath(source) if os.path.exists(source) else source for source in args.inputs]
    if args.scheduler:
        cluster = None
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               host="127.0.0.1", dashboard_address=None)
        client = Client(cluster)
    try:
        futures = [client.submit(run_task, args.cli, links_args, source, args.lists, part, pure=False)
                   for source, part in zip(sources, parts)]
        results = client.gather(futures)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    failed = 0
    for source, part, (code, err) in zip(args.inputs, parts, results):
        if code != 0:
            failed += 1
            sys.stderr.write("%s: the run failed (exit %d), see %s.err\n" % (source, code, part))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
