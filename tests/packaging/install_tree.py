#!/usr/bin/env python3
"""install_tree.py BUILD OUT SOURCE: installs the build into OUT/prefix (the
tree the other packaging tests read) and, with DESTDIR, into OUT/staged, and
checks what they hold:

1. both installs hold the same files, the staged one under DESTDIR + prefix;
2. the programs, the desktop entry, icons, metainfo, man pages, completion,
   license, library, CMake package and pkg-config file are all there;
3. the headers are exactly the public ones, and include nothing but each
   other and the standard library's;
4. the pkg-config file names the prefix it was installed to, not DESTDIR;
5. the installed quorvane-cli lists a page's links;
6. uninstalling (cmake/Uninstall.cmake, as make uninstall runs it) removes
   every file of the last install (the DESTDIR one) and the project's own
   folders, and leaves the tree's other folders.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

build, out, source = (Path(a).resolve() for a in sys.argv[1:4])
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)


def install(prefix, destdir=None):
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir:
        env["DESTDIR"] = str(destdir)
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], check=True, env=env,
                   stdout=subprocess.DEVNULL)


def files(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file())


shutil.rmtree(out, ignore_errors=True)
prefix = out / "prefix"
install(prefix)
staged_prefix = Path("/opt/quorvane")
install(staged_prefix, destdir=out / "staged")

# 1.
installed = files(prefix)
check(installed == files(out / "staged" / staged_prefix.relative_to("/")),
      "an install with DESTDIR holds other files than one without")
check(not any(p.is_file() for p in (out / "staged").iterdir()), "files outside DESTDIR + prefix")

# 2.
expected = [
    r"bin/quorvane", r"bin/quorvane-cli",
    r"share/applications/com\.tevrosk\.Quorvane\.desktop",
    r"share/metainfo/com\.tevrosk\.Quorvane\.metainfo\.xml",
    r"share/icons/hicolor/scalable/apps/com\.tevrosk\.Quorvane\.svg",
    r"share/icons/hicolor/48x48/apps/com\.tevrosk\.Quorvane\.png",
    r"share/man/man1/quorvane\.1\.gz", r"share/man/man1/quorvane-cli\.1\.gz",
    r"share/bash-completion/completions/quorvane-cli", r"share/zsh/[a-z-]+/_quorvane-cli",
    r"share/doc/quorvane/LICENSE",
    r"lib[^/]*(/[^/]+)?/libquorvane-html\.a", r"lib[^/]*(/[^/]+)?/libquorvane-base\.a",
    r"lib[^/]*(/[^/]+)?/cmake/QuorvaneHtml/QuorvaneHtmlConfig\.cmake",
    r"lib[^/]*(/[^/]+)?/pkgconfig/quorvane-html\.pc",
    r"include/quorvane/htmlparser/HtmlTree\.h", r"include/quorvane/base/Utf8\.h",
]
for pattern in expected:
    check(any(re.fullmatch(pattern, f) for f in installed), f"nothing installed matches {pattern}")
for program in ("bin/quorvane", "bin/quorvane-cli"):
    check(os.access(prefix / program, os.X_OK), f"{program} is not executable")
check((prefix / "share/doc/quorvane/LICENSE").read_bytes() == (source / "LICENSE").read_bytes(),
      "the installed LICENSE differs from the repository's")

# 3.
# The parser's headers include each other by bare name, base's by "base/NAME".
public = sorted(f"{library}/{p.name}" for library in ("htmlparser", "base")
                for p in (source / library / "include" / library).glob("*.h"))
headers = sorted(f.removeprefix("include/quorvane/") for f in installed if f.startswith("include/"))
check(headers == public, f"installed headers {headers} are not the public headers {public}")
for header in (prefix / "include/quorvane").rglob("*.h"):
    for name in re.findall(r'^#include "([^"]+)"', header.read_text(), re.M):
        whole = name if "/" in name else f"{header.parent.name}/{name}"
        check(whole in public, f"{header.name} includes \"{name}\", which is not installed")

# 4.
pc = next(prefix.rglob("quorvane-html.pc")).read_text()
check(f"prefix={prefix}\n" in pc, f"the pkg-config file does not name its prefix {prefix}:\n{pc}")
staged_pc = next((out / "staged").rglob("quorvane-html.pc")).read_text()
check(f"prefix={staged_prefix}\n" in staged_pc, f"the DESTDIR install's pkg-config file:\n{staged_pc}")

# 5.
page = b'<a href="/a">A</a><img src="b.png"><a href="/A">again</a><a href="https://x.de/c">C</a>'
done = subprocess.run([prefix / "bin/quorvane-cli", "links", "page", "--base", "https://x.de"], input=page,
                      capture_output=True)
check(done.returncode == 0 and done.stdout == b"https://x.de/a\nhttps://x.de/c\n",
      f"installed quorvane-cli links: exit {done.returncode}, {done.stdout!r} {done.stderr!r}")

# 6.
staged_root = out / "staged"
(staged_root / "opt/quorvane/share/doc/other").mkdir(parents=True)  # not the project's: stays
subprocess.run(["cmake", f"-DMANIFEST={build / 'install_manifest.txt'}", "-P", str(source / "cmake/Uninstall.cmake")],
               check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, DESTDIR=str(staged_root)))
check(files(staged_root) == [], f"files left after uninstalling: {files(staged_root)}")
left = sorted(str(p.relative_to(staged_root)) for p in staged_root.rglob("*"))
check(not any(re.search(r"(include/quorvane|cmake/QuorvaneHtml|doc/quorvane)$", p) for p in left),
      f"the project's folders left after uninstalling: {left}")
check((staged_root / "opt/quorvane/share/doc/other").is_dir(), "uninstalling removed a folder of another's")
check(not (build / "install_manifest.txt").exists(), "the install manifest is left after uninstalling")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
