#!/usr/bin/python3
"""Maps `quorvane-cli links` over many inputs on a Dask cluster.

Each INPUT is one task: a web archive (.warc, .warc.gz), a folder, a page,
or (with --lists) a list of pages read by --inputs-from. Every task runs
`quorvane-cli links --keep-going --quiet -j 1 LINKS-ARGS... INPUT` on a
worker, in the folder this script was started in, and writes one output
part, DIR/part-N (its standard output; its standard error beside it as
part-N.err). N has as many digits as the count of inputs needs (five at
least), so the parts' names sort in input order for any count. A part is
written under a name of its own attempt and renamed when the task has
finished, so a task that Dask runs again leaves one whole part; the run
dies with the worker that started it (on Linux), so a killed worker leaves
nothing writing. Bad pages do not fail a task: --keep-going reports them (in
jsonl as status objects in their places) and the task goes on. The parts in
name order, joined, are byte for byte what one local run over the same
inputs in the same order writes, started in the same folder: inputs are
named as given.

    links-dask.py --out parts --workers 4 crawl-*.warc.gz -- page --resolve --lenient --format jsonl
    links-dask.py --out parts --scheduler tcp://10.0.0.5:8786 --lists lists/*.txt -- page --format tsv
    cat parts/part-*[0-9] > links.jsonl      # the parts, not their .err files

The tool must be installed on every worker (--cli names it), and the inputs,
DIR and the folder the script is started in must be reachable there under
the same names (a shared file system). The script runs under Debian's
Python (/usr/bin/python3), where python3-distributed installs Dask; another
Python needs Dask's `distributed` package of its own.
Exit code: 0 when every task's run worked (inputs may have failed), 1 when a
run itself failed (its part's .err says why) or Dask is missing, 2 for wrong
usage.
"""

import argparse
import glob
import os
import subprocess
import sys
import uuid


def die_with_parent():
    """A function for subprocess's preexec_fn that asks Linux to kill the
    child when the thread that started it ends (a worker killed mid-task), or
    None where the system has no such request."""
    if not sys.platform.startswith("linux"):
        return None
    import ctypes
    import signal
    prctl = ctypes.CDLL(None, use_errno=True).prctl  # looked up before the fork, not in the child
    pr_set_pdeathsig = 1
    parent = os.getpid()

    def ask():
        prctl(pr_set_pdeathsig, signal.SIGKILL)
        if os.getppid() != parent:  # the parent died before the request was made
            os._exit(1)
    return ask


def run_task(cli, links_args, source, is_list, part, folder):
    """One task: the links of `source` (a name relative to `folder`) into the
    file `part`. Answers (exit code, standard error)."""
    command = [cli, "links"] + links_args + ["--keep-going", "--quiet", "-j", "1"]
    command += ["--inputs-from", source] if is_list else ["--", source]
    attempt = ".%s.partial" % uuid.uuid4().hex
    with open(part + attempt, "wb") as out, open(part + ".err" + attempt, "wb") as err:
        code = subprocess.call(command, stdout=out, stderr=err, stdin=subprocess.DEVNULL, cwd=folder,
                               preexec_fn=die_with_parent())
    os.replace(part + ".err" + attempt, part + ".err")
    os.replace(part + attempt, part)
    with open(part + ".err", "rb") as err:
        return code, err.read().decode("utf-8", "replace")


def part_names(out, count):
    """The parts' paths: numbers wide enough for `count` inputs, so that name order is input order."""
    width = max(5, len(str(count - 1)))
    return [os.path.join(os.path.abspath(out), "part-%0*d" % (width, i)) for i in range(count)]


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

    try:
        from dask.distributed import Client, LocalCluster
    except ImportError:
        sys.stderr.write("links-dask.py: this Python (%s) has no Dask (dask.distributed); install Debian's "
                         "python3-distributed and run the script with /usr/bin/python3\n" % sys.executable)
        return 1

    os.makedirs(args.out, exist_ok=True)
    parts = part_names(args.out, len(args.inputs))
    folder = os.getcwd()
    if args.scheduler:
        cluster = None
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               host="127.0.0.1", dashboard_address=None)
        client = Client(cluster)
    try:
        futures = [client.submit(run_task, args.cli, links_args, source, args.lists, part, folder, pure=False)
                   for source, part in zip(args.inputs, parts)]
        results = client.gather(futures)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    for part in parts:  # what attempts on killed workers left
        for left in glob.glob(glob.escape(part) + ".*.partial"):
            os.remove(left)
    failed = 0
    for source, part, (code, err) in zip(args.inputs, parts, results):
        if code != 0:
            failed += 1
            sys.stderr.write("%s: the run failed (exit %d), see %s.err\n" % (source, code, part))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
