#!/usr/bin/python3
"""The Dask recipe (scripts/links-dask.py): its output parts, joined in name
order, are byte for byte one local run's output over the same inputs (bad
pages included, inputs named as given), on a local cluster of 2 workers and
on a scheduler and two workers started as separate processes, one of which
is killed while its task runs.

    links_dask_check.py --cli build/cli/quorvane-cli --pages tests/data/pages --script scripts/links-dask.py
"""

import argparse
import glob
import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SLOW_SECONDS = 4
SLOW_PAGE = b'<html><body><a href="/slow-link">s</a><img src="slow.png"></body></html>'


class SlowPage(http.server.BaseHTTPRequestHandler):
    """A page that takes SLOW_SECONDS to come, so that a task is still running when its worker is killed."""

    def do_GET(self):
        time.sleep(SLOW_SECONDS)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(SLOW_PAGE)))
        self.end_headers()
        try:
            self.wfile.write(SLOW_PAGE)
        except OSError:  # the killed run's connection
            pass

    def log_message(self, *args):
        pass


def write_lists(work, pages_folder, extra_list_lines):
    """Three lists of relative names (the sample pages, a broken and a missing page among them), and more."""
    pages = sorted(os.path.join("pages", os.path.basename(p)) for p in glob.glob(os.path.join(pages_folder, "*.html")))
    shutil.copytree(pages_folder, os.path.join(work, "pages"))
    with open(os.path.join(work, "pages", "broken.html"), "w") as out:
        out.write('<a href="/before">b</a><a href="cut')
    names = pages + ["pages/broken.html", "pages/missing.html"]
    lists = []
    for i in range(3):
        name = "list-%d.txt" % i
        with open(os.path.join(work, name), "w") as out:
            out.write("".join(item + "\n" for item in names[i::3]))
        lists.append(name)
    for name, lines in extra_list_lines:
        with open(os.path.join(work, name), "w") as out:
            out.write("".join(line + "\n" for line in lines))
        lists.append(name)
    return lists


def local_run(cli, links_args, inputs, work, lists=True):
    named = [item for path in inputs for item in ("--inputs-from", path)] if lists else ["--"] + inputs
    return subprocess.run([cli, "links"] + links_args + ["--keep-going", "--quiet"] + named,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, cwd=work)


def joined_parts(parts):
    return b"".join(open(part, "rb").read() for part in sorted(glob.glob(os.path.join(parts, "part-*[0-9]"))))


def the_cli_runs_on(cli, marker, folder):
    """The pids of the cli's runs in `folder` whose command line names `marker`, with their parents' pids."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                args = f.read().split(b"\0")
            with open("/proc/%s/stat" % pid) as f:
                stat = f.read().rsplit(")", 1)[1].split()
            if os.readlink("/proc/%s/cwd" % pid) != folder:
                continue
        except OSError:
            continue
        if args and os.path.basename(args[0]) == os.path.basename(cli).encode() and marker.encode() in args \
                and stat[0] != "Z":
            found.append((int(pid), int(stat[1])))
    return found


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def wait_until(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return condition()


def on_local_cluster(args, work, checks):
    links_args = ["page", "--resolve", "--format", "jsonl", "--base", "https://example.org/"]
    write_lists(work, args.pages, [])
    # Inputs named directly, relative to the folder the recipe starts in: a folder, a broken and a missing page.
    inputs = ["pages", "pages/broken.html", "pages/missing.html"]
    run = subprocess.run([sys.executable, args.script, "--out", "parts", "--workers", "2", "--cli", args.cli]
                         + inputs + ["--"] + links_args,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work)
    sys.stderr.write(run.stderr.decode("utf-8", "replace") if run.returncode else "")
    joined = joined_parts(os.path.join(work, "parts"))
    local = local_run(args.cli, links_args, inputs, work, lists=False)
    checks += [
        ("local cluster: the recipe exits 0", run.returncode == 0),
        ("local cluster: the local run exits 0 with --keep-going", local.returncode == 0),
        ("local cluster: the joined parts equal the local run", joined == local.stdout),
        ("local cluster: the broken page is a status object", b'"error":"parse"' in joined),
        ("local cluster: the missing page is named as given", b'"input":"pages/missing.html","error":"read"' in joined),
        ("local cluster: the pages' links are there", joined.count(b'"kind":"page"') > 1000),
    ]


def on_started_cluster(args, work, checks):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), SlowPage)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    slow = "http://127.0.0.1:%d/slow.html" % server.server_address[1]
    lists = write_lists(work, args.pages, [("slow.txt", [slow])])
    dask = os.path.join(os.path.dirname(sys.executable), "dask")
    scheduler_file = os.path.join(work, "scheduler.json")
    started = [subprocess.Popen([dask, "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                                 "--scheduler-file", scheduler_file],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)]
    try:
        if not wait_until(lambda: os.path.exists(scheduler_file), 60):
            checks.append(("started cluster: the scheduler starts", False))
            return
        workers = [subprocess.Popen([dask, "worker", "--scheduler-file", scheduler_file, "--nthreads", "1",
                                     "--no-nanny", "--no-dashboard", "--host", "127.0.0.1"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
                   for _ in range(2)]
        started += workers
        from dask.distributed import Client
        with Client(scheduler_file=scheduler_file, timeout=120) as client:
            client.wait_for_workers(2, timeout=120)
            address = client.scheduler.address
        links_args = ["page", "--format", "jsonl"]
        recipe = subprocess.Popen([sys.executable, args.script, "--out", "parts", "--scheduler", address,
                                   "--cli", args.cli, "--lists"] + lists + ["--"] + links_args,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work)
        # The slow list's run: kill the worker that started it while it waits for the page.
        runs = wait_until(lambda: the_cli_runs_on(args.cli, "slow.txt", os.path.realpath(work)), 60)
        worker_pids = {w.pid for w in workers}
        killed = runs and runs[0][1] in worker_pids
        if killed:
            os.kill(runs[0][1], signal.SIGKILL)
        checks.append(("started cluster: the slow list runs on a worker, which is killed", bool(killed)))
        checks.append(("started cluster: the run dies with its worker",
                       bool(killed) and wait_until(lambda: not alive(runs[0][0]), SLOW_SECONDS / 2)))
        out, err = recipe.communicate(timeout=240)
        sys.stderr.write(err.decode("utf-8", "replace") if recipe.returncode else "")
        joined = joined_parts(os.path.join(work, "parts"))
        local = local_run(args.cli, links_args, lists, work)
        checks += [
            ("started cluster: the recipe exits 0", recipe.returncode == 0),
            ("started cluster: the joined parts equal the local run", joined == local.stdout),
            ("started cluster: the slow page's links are there once", joined.count(b'"raw":"/slow-link"') == 1),
            ("started cluster: no attempt's file is left", not glob.glob(os.path.join(work, "parts", "*.partial"))),
        ]
    finally:
        for process in started:
            process.kill()
            process.wait()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--script", required=True)
    args = parser.parse_args()
    args.cli, args.pages, args.script = map(os.path.abspath, (args.cli, args.pages, args.script))
    checks = []
    for run in (on_local_cluster, on_started_cluster):
        with tempfile.TemporaryDirectory() as work:
            run(args, work, checks)
    failed = [name for name, ok in checks if not ok]
    for name in failed:
        sys.stderr.write("failed: %s\n" % name)
    print("%d passed, %d failed" % (len(checks) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
