#!/usr/bin/env python3
"""man_pages.py PREFIX CLI VERSION: the installed man pages.

1. `man --warnings` formats each page without a single warning from groff;
2. quorvane-cli(1) names every command of the program's --help and every
   option of each command's --help (the built program CLI's), and the
   version; and names nothing else: each command of its synopsis and of its
   COMMANDS subsections is one of the program's, and each option a
   subsection names is one of that command's;
3. quorvane(1) names the version and every option of the window's --help.
"""

import gzip
import os
import re
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).parent))
import help_words  # noqa: E402

prefix, cli, version = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
failures = []
env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="100", MAN_KEEP_FORMATTING="0")


def check_format(page):
    done = subprocess.run(["man", "--warnings", "--local-file", str(page)], capture_output=True, env=env)
    if done.returncode != 0 or done.stderr or not done.stdout:
        failures.append(f"man --warnings {page.name}: exit {done.returncode}\n{done.stderr.decode()}")


def words_of(page):
    """The page's words as a reader sees them (from its source, so that no
    line break splits an option): font changes dropped, \\- read as -."""
    text = gzip.decompress(page.read_bytes()).decode()
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-").replace("\\ ", " ").replace("\\&", "")
    return text, set(re.split(r"[\s,|()\[\]\"]+", text))


pages = {p.name: p for p in (prefix / "share/man/man1").glob("*.1.gz")}
if sorted(pages) != ["quorvane-cli.1.gz", "quorvane.1.gz"]:
    failures.append(f"man pages installed: {sorted(pages)}")

# The window's own options, from its --help.
window = prefix / "bin" / "quorvane"
window_help = subprocess.run([str(window), "--help"], capture_output=True, text=True).stdout
if not window_help.startswith("usage: quorvane"):
    failures.append(f"{window} --help printed no usage text")
# The version the pages name is the one the program itself shows.
shown = subprocess.run([cli, "--version"], capture_output=True, text=True).stdout.split()
if shown[:2] != ["quorvane-cli", version]:
    failures.append(f"quorvane-cli --version shows {shown}, not version {version}")

for name, page in pages.items():
    check_format(page)
    text, words = words_of(page)
    if f"Quorvane {version}" not in " ".join(text.split()):
        failures.append(f"{name} does not name the version {version}")
    if name == "quorvane.1.gz":
        for option in help_words.options(window_help):
            if option not in words:
                failures.append(f"{name} does not name the option {option} of quorvane --help")
        continue
    for command in help_words.commands(cli):
        if command not in words:
            failures.append(f"{name} does not name the command {command}")
        for option in help_words.options(help_words.command_help(cli, command)):
            if option not in words:
                failures.append(f"{name} does not name the option {option} of {command}")
    for option in help_words.program_options(cli):
        if option not in words:
            failures.append(f"{name} does not name the program's option {option}")
    if text.count("\n.SS ") < len(help_words.commands(cli)):
        failures.append(f"{name} has not a section for each command")
    for named in re.findall(r"^\.B quorvane-cli (\S+)", text, re.M):
        if named not in help_words.commands(cli):
            failures.append(f"{name}'s synopsis names {named}, which is no command")
    commands_section = text.split("\n.SH COMMANDS\n", 1)[-1].split("\n.SH ", 1)[0]
    for subsection in commands_section.split("\n.SS ")[1:]:
        command = subsection.strip('"').split()[0]
        if command not in help_words.commands(cli):
            failures.append(f"{name} has a section for {command}, which is no command")
            continue
        # help shows the program's help; "ls --quoting-style" and "find -print0" are others' options.
        known = set(help_words.options(help_words.command_help(cli, command)) if command != "help" else
                    help_words.program_options(cli))
        own = re.sub(r"\b(?:ls|find) -\S+", "", subsection)
        for option in sorted(set(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", own))):
            if option not in known:
                failures.append(f"{name} names {option} under {command}, which has no such option")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
