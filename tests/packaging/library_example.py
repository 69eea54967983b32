#!/usr/bin/env python3
"""library_example.py PREFIX EXAMPLE OUT CXX [SYSROOT] [--readme README]: builds
the example programs of EXAMPLE (examples/htmlparser: page-links, which
queries, and page-outline, which walks the read-only node view) against the
parser library installed under PREFIX, once as a CMake project
(find_package(QuorvaneHtml)) and once with the compiler and pkg-config alone
(its flags alone: no -std=c++20 of our own, as the README shows it), and runs
each on a page, and on one that does not parse (exit 1 and a message). With --readme, the README's
example program (its ```cpp block) is built and run the same way.

With SYSROOT, PREFIX is a tree unpacked under SYSROOT whose files name their
places without it (a Debian package's /usr, unpacked elsewhere): pkg-config
is told so, and the CMake package finds its files relative to itself anyway.
Nothing of the source tree is on any search path.
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

args = sys.argv[1:]
readme = None
if "--readme" in args:
    at = args.index("--readme")
    readme = Path(args[at + 1])
    del args[at:at + 2]
prefix, example, out = (Path(a).resolve() for a in args[0:3])
cxx = args[3]
sysroot = Path(args[4]).resolve() if len(args) > 4 else None

page = (b'<html><body><p>Links: <a href="/docs/intro.html">intro</a>, <a name="top">no address</a>\n'
        b'<a id=x href="https://example.com/?a=1&amp;b=2">example</a></p></body></html>')
expected = {
    "page-links": b"/docs/intro.html\nhttps://example.com/?a=1&b=2\n",
    "page-outline": b"HTML 1:1\n  BODY 1:7\n    P 1:13\n      A 1:23\n      A 1:61\n      A 2:1 #x\n",
}
failures = []


def run_example(program, how, name="page-links"):
    done = subprocess.run([str(program)], input=page, capture_output=True)
    if done.returncode != 0 or done.stdout != expected[name]:
        failures.append(f"{how}: exit {done.returncode}, {done.stdout!r}, {done.stderr!r}")
    bad = subprocess.run([str(program)], input=b'<a href="x', capture_output=True)
    if bad.returncode != 1 or not bad.stderr:
        failures.append(f"{how}: a page that does not parse gave exit {bad.returncode}, {bad.stderr!r}")


shutil.rmtree(out, ignore_errors=True)
out.mkdir(parents=True)
env = dict(os.environ)
for name in ("CMAKE_PREFIX_PATH", "PKG_CONFIG_PATH", "CPATH", "CPLUS_INCLUDE_PATH", "LIBRARY_PATH"):
    env.pop(name, None)

# 1. As a CMake project; the system's packages are not searched, so that an
#    installed quorvane-dev cannot stand in for PREFIX.
subprocess.run(["cmake", "-S", str(example), "-B", str(out / "cmake"), "-DCMAKE_CXX_COMPILER=" + cxx,
                "-DCMAKE_PREFIX_PATH=" + str(prefix), "-DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF",
                "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF"], check=True, env=env, stdout=subprocess.DEVNULL)
subprocess.run(["cmake", "--build", str(out / "cmake")], check=True, env=env, stdout=subprocess.DEVNULL)
for name in expected:
    run_example(out / "cmake" / name, f"{name} built with CMake", name)

# 2. With pkg-config, which reads only PREFIX's files.
pc_dirs = sorted({str(p.parent) for p in prefix.rglob("quorvane-html.pc")})
env["PKG_CONFIG_LIBDIR"] = ":".join(pc_dirs)
if sysroot:
    env["PKG_CONFIG_SYSROOT_DIR"] = str(sysroot)
flags = subprocess.run(["pkg-config", "--cflags", "--libs", "quorvane-html"], check=True, env=env,
                       capture_output=True, text=True).stdout.split()


def build_with_pkg_config(source, program, how, name="page-links"):
    built = subprocess.run([cxx, str(source), "-o", str(program)] + flags, env=env, capture_output=True,
                           text=True)
    if built.returncode != 0:
        failures.append(f"{how}: does not build with pkg-config's flags alone:\n{built.stderr[-2000:]}")
    else:
        run_example(program, how, name)


for name in expected:
    build_with_pkg_config(example / f"{name}.cpp", out / f"{name}-pkg-config", f"{name} built with pkg-config", name)

# 3. The README's own example, as a reader would copy it.
if readme:
    text = readme.read_text(encoding="utf-8")
    start = text.index("```cpp\n") + len("```cpp\n")
    source = out / "readme-example.cpp"
    source.write_text(text[start:text.index("```", start)], encoding="utf-8")
    build_with_pkg_config(source, out / "readme-example", "the README's example")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
