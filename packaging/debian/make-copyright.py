#!/usr/bin/env python3
"""make-copyright.py OUT LICENSE HEADER [TITLE=ARCHIVE ...]: writes a Debian
package's machine-readable copyright file OUT: HEADER (the fields of its
first paragraph, one "Name: value" a line), the project's own files under
LICENSE (the MIT licence: "Expat"), and for each TITLE=ARCHIVE, a library
whose static archive ARCHIVE is linked into usr/bin/quorvane-cli, its
copyright and licence, read from the copyright file of the Debian package
that holds ARCHIVE (its "Files: *" paragraph and the licence text it names;
of a choice of licences, the first),
with the package's name and version. GCC's runtime (a libstdc++.a), whose
copyright file is not machine-readable, gets GPL-3+ with the GCC Runtime
Library Exception, whose text is read from gcc's copyright file.
"""

import re
import subprocess
import sys
from pathlib import Path


def body(text):
    """`text` as the continuation lines of a field: each line after a blank, an empty one as "."."""
    lines = text.strip("\n").split("\n")
    return "\n".join(" " + line if line.strip() else " ." for line in lines)


def package_of(archive):
    found = subprocess.run(["dpkg-query", "--search", str(Path(archive).resolve())], capture_output=True,
                           text=True, check=True).stdout
    package = found.split(":")[0].strip()
    version = subprocess.run(["dpkg-query", "--show", "--showformat=${Version}", package], capture_output=True,
                             text=True, check=True).stdout.strip()
    return package, version


def paragraphs(copyright_text):
    return [p for p in re.split(r"\n\s*\n", copyright_text) if p.strip()]


def field(paragraph, name):
    """The value of field `name` of a paragraph: its first line and its continuation lines."""
    match = re.search(r"^" + name + r":[ \t]*(.*(?:\n[ \t].*)*)", paragraph, re.M)
    return match.group(1) if match else None


def library_part(title, archive):
    """(title, copyright, licence name, licence text, what it is) of a library, from its package's copyright file."""
    package, version = package_of(archive)
    text = (Path("/usr/share/doc") / package / "copyright").read_text(encoding="utf-8")
    if "GCC RUNTIME LIBRARY EXCEPTION" in text or package.startswith("libstdc++"):
        return gcc_part(title, package, version)
    every = next(p for p in paragraphs(text) if re.match(r"Files:\s*\*\s*$", p.split("\n")[0]))
    copyright_value = field(every, "Copyright").strip()
    license_value = field(every, "License")
    name, _, inline = license_value.partition("\n")
    license_text = inline
    # A choice of licences ("BSD-3-clause or GPL-2"): the program takes the first.
    if " or " in name and not license_text.strip():
        name = name.split(" or ")[0]
    if not license_text.strip():
        standalone = next(p for p in paragraphs(text) if p.startswith("License: " + name.strip() + "\n"))
        license_text = standalone.partition("\n")[2]
    # Back to plain text: the continuation lines without their first blank, "." as an empty line.
    plain = "\n".join("" if line.strip() == "." else line[1:] for line in license_text.strip("\n").split("\n"))
    return title, copyright_value, name.strip(), plain, f"{title}, from Debian's {package} {version}"


def gcc_part(title, package, version):
    gcc = Path("/usr/share/doc") / re.sub(r"^libstdc\+\+-(\d+)-dev$", r"gcc-\1-base", package) / "copyright"
    text = gcc.read_text(encoding="utf-8")
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("requirements of the license of GCC.", start) + len("requirements of the license of GCC.")
    plain = ("This library is free software; you can redistribute it and/or modify it under the terms of\n"
             "the GNU General Public License as published by the Free Software Foundation; either\n"
             "version 3, or (at your option) any later version, with the GCC Runtime Library\n"
             "Exception, version 3.1, below.\n\n"
             "On Debian systems, the full text of the GNU General Public License version 3 can be\n"
             "found in the file `/usr/share/common-licenses/GPL-3'.\n\n" + text[start:end])
    return (title, "Free Software Foundation, Inc.", "GPL-3+ with GCC-exception-3.1", plain,
            f"{title} (libstdc++, libgcc), from Debian's {package} {version}")


def main():
    out, license_file, header = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]).read_text(encoding="utf-8")
    own = license_file.read_text(encoding="utf-8")
    holder = re.search(r"Copyright \(c\) (.*)", own).group(1)
    expat = own[own.index("Permission is hereby granted"):]
    parts = [library_part(*arg.split("=", 1)) for arg in sys.argv[4:]]

    text = header.strip("\n") + "\n\nFiles: *\nCopyright: " + holder + "\nLicense: Expat\n"
    licenses = {"Expat": expat}
    if parts:
        holders = [holder] + [f"{c.splitlines()[0].strip()} ({title})" for title, c, _, _, _ in parts]
        names = ["Expat"] + [name for _, _, name, _, _ in parts]
        text += ("\nFiles: usr/bin/quorvane-cli\nCopyright: " + "\n           ".join(holders) + "\n"
                 "License: " + " and ".join(dict.fromkeys(names)) + "\n"
                 "Comment: quorvane-cli holds these libraries, linked statically:\n" +
                 body("\n".join(what for _, _, _, _, what in parts)) + "\n")
        for _, _, name, plain, _ in parts:
            licenses.setdefault(name, plain)
    for name, plain in licenses.items():
        text += "\nLicense: " + name + "\n" + body(plain) + "\n"
    Path(out).parent.mkdir(parents=True, exist_ok=True)
    Path(out).write_text(text, encoding="utf-8")


main()
