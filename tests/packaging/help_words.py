"""What quorvane-cli's own --help says it has, read here independently of
packaging/docs-from-help.py so that the man page and completion tests check
that script rather than repeat it:

- commands: the word after "quorvane-cli" in the program's usage lines, and
  the first word of each line of a "commands:" section;
- options: the dash-words ("--base", "-j") that begin a line of a command's
  --help;
- kinds and formats: the words of `links --help` that `links WORD` and
  `links KIND --format WORD` accept (exit code 0 on empty input).
"""

import functools
import os
import re
import subprocess
import tempfile

PROGRAM_NAME = "quorvane-cli"
_EMPTY = tempfile.TemporaryDirectory()  # the folder the program runs in


def run(program, args):
    done = subprocess.run([os.path.abspath(program)] + args, stdin=subprocess.DEVNULL, capture_output=True,
                          cwd=_EMPTY.name, timeout=60, env=dict(os.environ, LC_ALL="C.UTF-8"))
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def program_help(program):
    """`quorvane-cli --help`; until the program has one, the usage text that
    wrong usage prints on standard error."""
    code, out, err = run(program, ["--help"])
    return out if code == 0 else err


def command_help(program, command):
    """`quorvane-cli COMMAND --help`, or "" when the command has none."""
    code, out, _ = run(program, [command, "--help"])
    return out if code == 0 and out.startswith("usage:") else ""


def commands(program):
    text = program_help(program)
    names = re.findall(r"^(?:usage:)?\s*" + PROGRAM_NAME + r" ([a-z][a-z0-9-]*)", text, re.M)
    section = re.search(r"^commands:\n((?:[ \t]+\S.*\n?)+)", text, re.M)
    if section:
        names += re.findall(r"^ {1,4}([a-z][a-z0-9-]*)", section.group(1), re.M)
    assert names, f"no commands in {PROGRAM_NAME} --help:\n{text}"
    return sorted(set(names))


def options(help_text):
    """The options of the lines that begin with one (after their indent), such
    as "  -j, --jobs N   work on ...": the dash-words before the help."""
    found = set()
    for written in re.findall(r"^ {1,6}(-\S.*?)(?: {2,}|$)", help_text, re.M):
        found.update(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", written))
    return sorted(found)


def program_options(program):
    code, out, _ = run(program, ["--help"])
    return options(out) if code == 0 else []


def _accepted(program, before, words):
    return [w for w in words if run(program, before + [w])[0] == 0]


def _words(text):
    return sorted(set(re.findall(r"(?<![\w-])[a-z][a-z0-9]+(?![\w-])", text)))


@functools.cache
def kinds(program):
    found = _accepted(program, ["links"], _words(command_help(program, "links")))
    assert found, "links accepts none of the words of its --help as KIND"
    return found


@functools.cache
def formats(program):
    found = _accepted(program, ["links", kinds(program)[0], "--format"], _words(command_help(program, "links")))
    assert found, "links --format accepts none of the words of its --help"
    return found
