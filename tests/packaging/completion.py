#!/usr/bin/env python3
"""completion.py PREFIX CLI: the installed bash and zsh completion of
quorvane-cli, each found as the shell finds it (bash-completion by the
program's name under XDG_DATA_DIRS, zsh's compinit on fpath) and asked for
the words of a few command lines. What they offer must be exactly what the
built program CLI has (help_words.py): its commands (also after help), its
options and each command's, the kinds of links, the values of each option
that takes only some (after "--format " and in "--format="); a word begun
is completed to the one word it can be.
"""

import os
import shlex
import subprocess
import sys
from pathlib import Path

here = Path(__file__).parent
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(here))
import help_words  # noqa: E402

prefix, cli = Path(sys.argv[1]).resolve(), sys.argv[2]
failures = []
env = dict(os.environ, LC_ALL="C.UTF-8", PATH=f"{prefix / 'bin'}:{os.environ['PATH']}", HOME=str(prefix))
env.pop("BASH_COMPLETION_USER_DIR", None)

commands = help_words.commands(cli)
kinds = help_words.kinds(cli)
kind = kinds[0]

# (words after "quorvane-cli", the last one being completed; the matches).
cases = [([""], commands), (["help", ""], commands), (["links", ""], kinds), (["links", kind, "--form"], ["--format"]),
         (["-"], help_words.program_options(cli))]
for command in commands:
    before = [command] + ([kind] if command == "links" else [])
    options = help_words.options(help_words.command_help(cli, command))
    if options:
        cases.append((before + ["-"], options))
    for option, values in help_words.option_values(cli, command).items():
        cases.append((before + [option, ""], values))
        cases.append((before + [option + "="], values))


def judge(shell, words, expected, matches):
    line = " ".join(["quorvane-cli"] + words)
    # In "--format=" bash offers "--format=lines", zsh "lines".
    prefix = words[-1] if words[-1].endswith("=") else None
    matches = [m[len(prefix):] if prefix and m.startswith(prefix) else m for m in matches]
    if sorted(set(matches)) != sorted(expected):
        failures.append(f"{shell}: '{line}' completes to {sorted(set(matches))}, not {expected}")


# bash: the completion is loaded by bash-completion's loader, then its
# function is called as bash calls it for each command line.
script = [
    "source /usr/share/bash-completion/bash_completion",
    f"export XDG_DATA_DIRS={shlex.quote(str(prefix / 'share'))}",
    "__load_completion quorvane-cli",
    "registered=$(complete -p quorvane-cli) || exit 3",
    'echo "REGISTERED $registered"',
    'func=$(sed -n "s/.* -F \\([^ ]*\\) .*/\\1/p" <<<"$registered")',
    "ask() {",
    '  COMP_WORDS=(quorvane-cli "$@"); COMP_CWORD=$#; COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}',
    '  COMPREPLY=(); "$func" quorvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"',
    '  echo "CASE"; printf "%s\\n" "${COMPREPLY[@]}"',
    "}",
]
script += ["ask " + " ".join(shlex.quote(w) for w in words) for words, _ in cases]
done = subprocess.run(["bash", "--norc", "--noprofile", "-c", "\n".join(script)], capture_output=True, text=True,
                      env=env, timeout=120)
if done.returncode != 0 or "REGISTERED complete -F _quorvane_cli quorvane-cli" not in done.stdout:
    failures.append(f"bash: complete -p quorvane-cli: exit {done.returncode}\n{done.stdout}{done.stderr}")
else:
    answers = done.stdout.split("CASE\n")[1:]
    for (words, expected), answer in zip(cases, answers):
        judge("bash", words, expected, [w for w in answer.split("\n") if w])

# zsh: one interactive zsh on a terminal of its own, with compinit.
fpath = sorted({str(p.parent) for p in (prefix / "share/zsh").rglob("_quorvane-cli")})
lines = [" ".join(["quorvane-cli"] + words) for words, _ in cases]
try:
    done = subprocess.run(["zsh", "-f", str(here / "zsh-complete.zsh"), ":".join(fpath)] + lines,
                          capture_output=True, text=True, env=env, timeout=120)
    answers = done.stdout.split("QV_CASE\n")[1:]
    if len(answers) != len(cases):
        failures.append(f"zsh: {len(answers)} answers to {len(cases)} lines:\n{done.stdout}{done.stderr}")
    for (words, expected), answer in zip(cases, answers):
        judge("zsh", words, expected, answer.split())
except subprocess.TimeoutExpired:
    failures.append("zsh: the completion did not end")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
