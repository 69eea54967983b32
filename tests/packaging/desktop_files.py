#!/usr/bin/env python3
"""desktop_files.py PREFIX VERSION: the installed desktop entry, icons and
AppStream metainfo.

1. desktop-file-validate and appstreamcli validate find no error or warning;
2. the entry runs an installed program and names an installed icon, which
   is there as SVG and as PNGs whose pixel size is their folder's;
3. the metainfo launches the installed entry and names the version.
"""

import configparser
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

prefix, version = Path(sys.argv[1]), sys.argv[2]
failures = []
env = dict(os.environ, LC_ALL="C.UTF-8")


def validate(command):
    done = subprocess.run(command, capture_output=True, text=True, env=env)
    if done.returncode != 0 or re.search(r"^(E|W): |error|warning", done.stdout + done.stderr, re.M):
        failures.append(f"{' '.join(command)}: exit {done.returncode}\n{done.stdout}{done.stderr}")


entries = sorted((prefix / "share/applications").glob("*.desktop"))
metainfos = sorted((prefix / "share/metainfo").glob("*.metainfo.xml"))
if len(entries) != 1 or len(metainfos) != 1:
    failures.append(f"desktop entries {entries}, metainfo files {metainfos}")
    entries, metainfos = entries[:1], metainfos[:1]

for entry in entries:
    # 1.
    validate(["desktop-file-validate", str(entry)])
    # 2.
    desktop = configparser.ConfigParser(interpolation=None)
    desktop.optionxform = str
    desktop.read(entry, encoding="utf-8")
    fields = desktop["Desktop Entry"]
    program = fields["Exec"].split()[0]
    if not os.access(prefix / "bin" / program, os.X_OK):
        failures.append(f"Exec={fields['Exec']} names no installed program")
    icons = prefix / "share/icons/hicolor"
    icon = fields["Icon"]
    if not (icons / "scalable/apps" / f"{icon}.svg").is_file():
        failures.append(f"Icon={icon}: no scalable/apps/{icon}.svg")
    pngs = sorted(icons.glob(f"*/apps/{icon}.png"))
    if len(pngs) < 3:
        failures.append(f"Icon={icon}: PNGs {pngs}")
    for png in pngs:
        data = png.read_bytes()
        width, height = struct.unpack(">II", data[16:24])
        if data[:8] != b"\x89PNG\r\n\x1a\n" or png.parts[-3] != f"{width}x{height}":
            failures.append(f"{png.relative_to(prefix)} is {width}x{height}")

for metainfo in metainfos:
    # 1.
    validate(["appstreamcli", "validate", "--no-net", str(metainfo)])
    # 3.
    root = ElementTree.parse(metainfo).getroot()
    launchable = root.findtext("launchable")
    if not entries or launchable != entries[0].name:
        failures.append(f"the metainfo launches {launchable}, not the installed entry")
    if metainfo.name != root.findtext("id") + ".metainfo.xml":
        failures.append(f"{metainfo.name} is not named after its id {root.findtext('id')}")
    releases = [r.get("version") for r in root.iter("release")]
    shown = subprocess.run([str(prefix / "bin" / "quorvane"), "--version"], capture_output=True,
                           text=True).stdout.split()
    if shown[:2] != ["quorvane", version]:
        failures.append(f"quorvane --version shows {shown}, not version {version}")
    if version not in releases:
        failures.append(f"the metainfo's releases {releases} lack {version}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
