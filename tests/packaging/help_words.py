"""What the built quorvane-cli says it has, read from its own output (its
--help and its usage errors), independently of the man page and completion
it is checked against, which are written from the program's tables:

- commands: the first word of each line of the "commands:" section of
  `quorvane-cli --help` that is indented by two blanks (a summary line below
  it is indented by six); help among them;
- options: the dash-words ("--base", "-j") that begin a line of a command's
  --help (help, which takes a COMMAND, has none of its own);
- values: the words a usage error lists for a value the program refuses
  ("links: unknown format 'x' (lines, tsv, jsonl)"): the kinds of links and
  the values of each option that takes only some.
"""

import functools
import os
import re
import subprocess
import tempfile

PROGRAM_NAME = "quorvane-cli"
_EMPTY = tempfile.TemporaryDirectory()  # the folder the program runs in
_WRONG = "no-such-value"


def run(program, args):
    done = subprocess.run([os.path.abspath(program)] + args, stdin=subprocess.DEVNULL, capture_output=True,
                          cwd=_EMPTY.name, timeout=60, env=dict(os.environ, LC_ALL="C.UTF-8"))
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def program_help(program):
    code, out, _ = run(program, ["--help"])
    assert code == 0 and out.startswith("usage:"), f"{PROGRAM_NAME} --help gave exit {code}"
    return out


@functools.cache
def command_help(program, command):
    """`quorvane-cli COMMAND --help`; "" for help."""
    if command == "help":
        return ""
    code, out, _ = run(program, [command, "--help"])
    assert code == 0 and out.startswith("usage:"), f"{PROGRAM_NAME} {command} --help gave exit {code}"
    return out


@functools.cache
def commands(program):
    section = re.search(r"^commands:\n((?:[ \t]+\S.*\n?)+)", program_help(program), re.M)
    names = re.findall(r"^  ([a-z][a-z0-9-]*)", section.group(1), re.M) if section else []
    assert names, f"no commands in {PROGRAM_NAME} --help"
    return sorted(set(names))


def options(help_text):
    """The options of the lines that begin with one (after their indent), such
    as "  -j, --jobs N   work on ...": the dash-words before the help."""
    found = set()
    for written in re.findall(r"^ {1,6}(-\S.*?)(?: {2,}|$)", help_text, re.M):
        found.update(re.findall(r"(?<![\w-])--?[A-Za-z0-9][\w-]*", written))
    return sorted(found)


def program_options(program):
    return options(program_help(program).split("\noptions:\n", 1)[1])


def _refused_values(program, args):
    """The values a usage error lists for the wrong value at the end of `args`, or None."""
    code, _, err = run(program, args)
    listed = re.search(r"'" + _WRONG + r"' \(([^)]*)\)", err)
    return sorted(listed.group(1).split(", ")) if code == 2 and listed else None


@functools.cache
def kinds(program):
    found = _refused_values(program, ["links", _WRONG])
    assert found, "links names no kinds when given a wrong one"
    return found


@functools.cache
def option_values(program, command):
    """{option: its values} for each option of `command` that takes only some."""
    before = [command] + ([kinds(program)[0]] if command == "links" else [])
    found = {}
    for line in re.findall(r"^ {1,6}(-\S.*?)(?: {2,}|$)", command_help(program, command), re.M):
        names = re.findall(r"(?<![\w-])--?[A-Za-z0-9][\w-]*", line)
        if len(line.split()) > len(names):  # the option takes an argument
            values = _refused_values(program, before + [names[-1], _WRONG])
            if values:
                found[names[-1]] = values
    return found
