#!/usr/bin/env python3
"""debian_copyright.py CLI COPYRIGHT: the copyright file of the Debian package
quorvane (COPYRIGHT, as the build writes it) names every library that the
built program CLI holds linked statically, with its licence.

A library is linked statically when the program defines its symbols but
needs none of its shared files (readelf's NEEDED). For each, the copyright
file must name it and its Debian package in the paragraph of
usr/bin/quorvane-cli, whose License names a licence that a License
paragraph of the file gives in full; and every licence named there has its
paragraph.
"""

import re
import subprocess
import sys

cli, copyright_file = sys.argv[1], sys.argv[2]
failures = []

# (library, a symbol it defines, the start of its shared file's name, the name the copyright file gives it)
LIBRARIES = [
    ("PCRE2", "pcre2_compile_16", "libpcre2-16.so", "PCRE2"),
    ("zlib", "inflate", "libz.so", "zlib"),
    ("libdeflate", "libdeflate_gzip_decompress", "libdeflate.so", "libdeflate"),
    ("Zstandard", "ZSTD_decompressStream", "libzstd.so", "Zstandard"),
    ("libstdc++", "__cxa_throw", "libstdc++.so", "libstdc++"),
    ("libgcc", "_Unwind_Resume", "libgcc_s.so", "libgcc"),
]

needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]",
                    subprocess.run(["readelf", "-d", cli], capture_output=True, text=True, check=True).stdout)
defined = set(re.findall(r"^[0-9a-f]+ [TtWw] (\S+)$",
                         subprocess.run(["nm", cli], capture_output=True, text=True, check=True).stdout, re.M))
text = open(copyright_file, encoding="utf-8").read()
paragraphs = re.split(r"\n\s*\n", text.strip())
standalone = {p.split("\n")[0][len("License: "):] for p in paragraphs if p.startswith("License: ")}
program = next((p for p in paragraphs if p.startswith("Files: usr/bin/quorvane-cli\n")), None)

static = [lib for lib in LIBRARIES if lib[1] in defined and not any(n.startswith(lib[2]) for n in needed)]
if not static:
    failures.append(f"{cli} holds none of the libraries it is known to link statically (built otherwise?)")
elif program is None:
    failures.append(f"the copyright file has no paragraph for usr/bin/quorvane-cli, which holds {[s[0] for s in static]}")
else:
    for library, _, _, name in static:
        if name not in program:
            failures.append(f"the paragraph of usr/bin/quorvane-cli does not name {library}, linked statically")
    licences = re.search(r"^License: (.*)$", program, re.M).group(1)
    for licence in licences.split(" and "):
        if licence not in standalone:
            failures.append(f"the licence {licence!r} has no License paragraph")
    for library, name in (("PCRE2", "BSD-3-clause"), ("zlib", "Zlib"), ("libstdc++", "GCC-exception")):
        if any(s[0] == library for s in static) and name not in licences:
            failures.append(f"the licences of usr/bin/quorvane-cli do not name {library}'s ({name})")
for paragraph in paragraphs:
    if paragraph.startswith("Files:"):
        licence = re.search(r"^License: (.*)$", paragraph, re.M)
        for name in (licence.group(1).split(" and ") if licence else ["(none)"]):
            if name not in standalone:
                failures.append(f"{paragraph.splitlines()[0]}: the licence {name!r} has no License paragraph")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
