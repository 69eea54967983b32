#!/usr/bin/env python3
"""Writes quorvane-cli's man page and its bash and zsh completion from the
program's own --help, so that both always say every command and option the
built program has.

The help texts have this shape (each command's `quorvane-cli CMD --help`, and
`quorvane-cli --help` for the program), printed on standard output:

    usage: quorvane-cli links KIND [options] [INPUT...]
           (more usage lines, each beginning with the program's name)

    <description paragraphs>

    options:
      --base ADDRESS        <help, wrapped onto lines
                            indented to the help's column>
      -j, --jobs N          <help>

    <more sections ("name:" and items), more paragraphs>

A program or command without a --help of that shape is described by its
usage line alone (the program's usage text, which wrong usage prints on
standard error, names every command).

The values a KIND or FORMAT (any positional argument or option value) takes
are found by asking the program: each lower-case word of the command's help
is tried in that place, with standard input empty, in an empty folder, and a
word the program accepts (exit code 0) is such a value, provided that a word
that is nothing (QQZZ) is refused as wrong usage (exit code 2). An argument
that takes anything (an address, a file, a selector) has no values.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

NONSENSE = "qqzzxv"
USAGE_ERROR = 2


@dataclass
class Item:
    """One line of a section: "-j, --jobs N" and its help."""
    syntax: str
    help: str


@dataclass
class Help:
    usages: list  # the usage lines, without "usage:" and the program's name
    paragraphs: list = field(default_factory=list)  # before the first section
    sections: list = field(default_factory=list)  # (name, [Item]) in order
    closing: list = field(default_factory=list)  # paragraphs after a section


@dataclass
class Option:
    names: list  # ["-j", "--jobs"]
    metavar: str  # "N", or "" for a flag
    help: str
    values: list = field(default_factory=list)  # the words it takes, if a closed set


@dataclass
class Slot:
    """A positional argument of a command's usage."""
    metavar: str  # "KIND", "INPUT", "FILE|-", or the alternatives "page|image"
    optional: bool
    repeats: bool
    values: list = field(default_factory=list)


@dataclass
class Command:
    name: str
    help: Help
    slots: list
    options: list


# ---- Running the program ----

def run(program, args, cwd):
    """The program's exit code, standard output and standard error for `args`,
    with standard input empty."""
    try:
        done = subprocess.run([program] + args, stdin=subprocess.DEVNULL, capture_output=True,
                              cwd=cwd, timeout=30, env=dict(os.environ, LC_ALL="C.UTF-8"))
    except subprocess.TimeoutExpired:
        return None, "", ""
    return (done.returncode, done.stdout.decode("utf-8", "replace"),
            done.stderr.decode("utf-8", "replace"))


def help_text(program, args, cwd):
    """The text that `args` prints when it is a help text ("usage: ..."),
    on standard output with exit code 0, else None."""
    code, out, _ = run(program, args, cwd)
    return out if code == 0 and out.startswith("usage:") else None


# ---- Reading a help text ----

def parse_help(text, program_name):
    lines = text.rstrip("\n").split("\n")
    usages = []
    i = 0
    # 1. The usage lines: "usage: NAME ..." and the lines under it that begin
    #    with NAME; a note after three blanks ("   (links KIND --help: ...)") is dropped.
    while i < len(lines):
        line = lines[i].strip()
        if i == 0 and line.startswith("usage:"):
            line = line[len("usage:"):].strip()
        elif i == 0 or not line.startswith(program_name + " "):
            break
        line = re.split(r"\s{3,}", line)[0]
        usages.append(line[len(program_name):].strip() if line.startswith(program_name) else line)
        i += 1
    help = Help(usages)

    # 2. Blocks separated by blank lines: a "name:" line begins a section of
    #    items; any other block is a paragraph (kept with its line breaks).
    blocks, block = [], []
    for line in lines[i:]:
        if line.strip():
            block.append(line)
        elif block:
            blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    for block in blocks:
        heading = re.fullmatch(r"([A-Za-z][A-Za-z -]*):", block[0].strip())
        if heading and len(block) > 1 and block[1].startswith(" "):
            help.sections.append((heading.group(1), parse_items(block[1:])))
        elif help.sections:
            help.closing.append(block)
        else:
            help.paragraphs.append(block)
    return help


def parse_items(lines):
    """The items of a section: a line indented less than the help column
    begins an item; the help is what follows a gap of two or more blanks, or
    (for a long syntax followed by one blank) what begins at the help column."""
    gaps = [m.end() for m in (re.match(r"\s+\S.*?\s{2,}(?=\S)", l) for l in lines) if m]
    column = max(set(gaps), key=gaps.count) if gaps else None
    items = []
    for line in lines:
        indent = len(line) - len(line.lstrip())
        if items and column is not None and indent >= column - 1 and indent > 2:
            items[-1].help = (items[-1].help + " " + line.strip()).strip()
            continue
        body = line.strip()
        gap = re.search(r"\s{2,}", body)
        if gap:
            items.append(Item(body[:gap.start()], body[gap.end():]))
        elif column is not None and len(line) > column and line[column - 1] == " ":
            items.append(Item(line[:column].strip(), line[column:].strip()))
        else:
            items.append(Item(body, ""))
    return items


def parse_option(item):
    """"-j, --jobs N" -> names ["-j", "--jobs"], metavar "N"; a syntax that is not
    an option answers None."""
    names, metavar = [], ""
    for part in re.split(r",\s*", item.syntax):
        words = part.split(None, 1)
        if not words or not words[0].startswith("-"):
            return None
        name, _, inline = words[0].partition("=")
        names.append(name)
        metavar = (words[1] if len(words) > 1 else inline) or metavar
    return Option(names, metavar.strip("[]="), item.help)


def parse_slots(usage):
    """The positional arguments of one usage line, after the command's name."""
    slots = []
    for token in usage.split()[1:]:
        optional = token.startswith("[")
        bare = token.strip("[]")
        if bare.lower() in ("options", "option", "options...") or bare.startswith("-"):
            continue
        repeats = bare.endswith("...")
        slots.append(Slot(bare.rstrip("."), optional, repeats))
    return slots


def literal_values(metavar):
    """The lower-case alternatives written into a metavariable ("page|image"; "NAME|auto")."""
    return [w for w in metavar.split("|") if re.fullmatch(r"[a-z][a-z0-9_-]*", w)]


# ---- Asking the program for the values of a KIND or FORMAT ----

def words_of(help):
    text = " ".join(help.usages + [" ".join(b) for b in help.paragraphs + help.closing] +
                    [i.syntax + " " + i.help for _, items in help.sections for i in items])
    words = re.findall(r"(?<![\w-])[a-z][a-z0-9_-]*[a-z0-9]", text)
    return sorted(set(words), key=words.index)  # in the order the help names them


def closed_values(program, cwd, before, candidates):
    """The candidates the program accepts after the arguments `before`, when
    it refuses a nonsense word there as wrong usage; else an empty list."""
    code, _, _ = run(program, before + [NONSENSE], cwd)
    if code != USAGE_ERROR:
        return []
    return [w for w in candidates if run(program, before + [w], cwd)[0] == 0]


def find_values(program, command, cwd):
    candidates = words_of(command.help)
    fillers = []  # a value for each slot before the one asked about
    for slot in command.slots:
        slot.values = literal_values(slot.metavar) or (
            closed_values(program, cwd, [command.name] + fillers, candidates)
            if not slot.optional else [])
        if slot.optional or not slot.values:
            break
        fillers.append(slot.values[0])
    if len(fillers) < len([s for s in command.slots if not s.optional]):
        return  # a required argument that takes anything: options are not asked about
    for option in command.options:
        if option.metavar:
            option.values = literal_values(option.metavar) + closed_values(
                program, cwd, [command.name] + fillers + [option.names[-1]], candidates)
            option.values = sorted(set(option.values), key=option.values.index)


# ---- The program's model ----

def read_program(program, program_name):
    with tempfile.TemporaryDirectory() as cwd:
        text = help_text(program, ["--help"], cwd)
        if text is None:
            sys.exit(f"{program} --help printed no usage text")
        top = parse_help(text, program_name)
        names = []
        for usage in top.usages:
            word = usage.split()[0] if usage.split() else ""
            if re.fullmatch(r"[a-z][a-z0-9-]*", word) and word not in names:
                names.append(word)
        for name, items in top.sections:
            if name.lower() == "commands":
                for item in items:
                    word = item.syntax.split()[0]
                    if re.fullmatch(r"[a-z][a-z0-9-]*", word) and word not in names:
                        names.append(word)
        commands = []
        for name in names:
            text = help_text(program, [name, "--help"], cwd)
            usage = next(u for u in top.usages + [name] if u.split()[0] == name)
            help = parse_help(text, program_name) if text else Help([usage])
            options = [o for _, items in help.sections for o in map(parse_option, items) if o]
            command = Command(name, help, parse_slots(help.usages[0] if help.usages else usage), options)
            find_values(program, command, cwd)
            commands.append(command)
        top_options = [o for _, items in top.sections for o in map(parse_option, items) if o]
        return top, top_options, commands


# ---- The man page ----

def roff(text):
    """Plain text as roff: backslashes kept, a dash that begins a word is a
    minus sign (options), a line beginning with a dot or quote kept as text."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![A-Za-z0-9])-", r"\\-", text)
    return "\n".join("\\&" + line if line[:1] in (".", "'") else line for line in text.split("\n"))


def roff_quoted(text):
    return '"' + roff(text).replace('"', "\\(dq") + '"'


def roff_syntax(syntax):
    """"-j, --jobs N" and "[FILE|-]" as bold names, italic metavariables and
    plain punctuation."""
    out = []
    for word in re.split(r"(\s+|,\s*|\||\[|\]|\.\.\.)", syntax):
        if not word:
            continue
        if word.isspace():
            out.append("\\ ")
        elif re.fullmatch(r",\s*|\||\[|\]|\.\.\.", word):
            out.append(word.replace(" ", "\\ "))
        elif word.startswith("-") or (re.fullmatch(r"[a-z][a-z0-9_-]*", word) and word != "options"):
            out.append("\\fB" + roff(word) + "\\fR")
        else:
            out.append("\\fI" + roff(word) + "\\fR")
    return "".join(out)


def roff_paragraph(block):
    """A help paragraph as roff: filled, except lines indented deeper than the
    text around them (examples), which are kept as written."""
    def indent(line):
        return len(line) - len(line.lstrip())

    def kept(lines):
        return ".RS\n.nf\n" + "\n".join(roff(line.strip()) for line in lines) + "\n.fi\n.RE"

    if indent(block[0]) >= 4:
        return kept(block)
    if len(block) > 1 and block[0].rstrip().endswith(":") and all(indent(l) > indent(block[0]) for l in block[1:]):
        return ".PP\n" + roff(block[0].strip()) + "\n" + kept(block[1:])  # "For example:" and its lines
    return ".PP\n" + roff(" ".join(line.strip() for line in block))


def roff_sections(help, top):
    """The sections of a help text: the program's as man page sections (its
    commands have a section of their own), a command's as headed lists."""
    out = []
    for name, items in help.sections:
        if top and name.lower() == "commands":
            continue
        title = name[:1].upper() + name[1:]
        out.append(".SH " + roff_quoted(name.upper()) if top else ".PP\n\\fB" + roff(title) + "\\fR")
        if not any(item.help for item in items):  # lines of their own, such as examples
            out.append(".RS\n.nf\n" + "\n".join(roff(item.syntax) for item in items) + "\n.fi\n.RE")
            continue
        for item in items:
            out.append(".TP\n" + roff_syntax(item.syntax) + "\n" + roff(item.help))
    out += [roff_paragraph(b) for b in help.closing]
    return out


def man_page(template, program_name, top, commands):
    synopsis = []
    for usage in top.usages:
        synopsis.append(".B " + roff(program_name) + "\n" + roff_syntax(usage) + "\n.br")
    description = [roff_paragraph(b) for b in top.paragraphs]
    top_sections = roff_sections(top, True)
    command_text = []
    for command in commands:
        usage = command.help.usages[0] if command.help.usages else command.name
        command_text.append(".SS " + roff_quoted(usage))
        command_text += [roff_paragraph(b) for b in command.help.paragraphs]
        command_text += roff_sections(command.help, False)
        for slot in command.slots:
            if slot.values and "|" not in slot.metavar:
                command_text.append(f".PP\n\\fI{roff(slot.metavar)}\\fR is one of: " +
                                    ", ".join("\\fB" + roff(v) + "\\fR" for v in slot.values) + ".")
    fields = {
        "@SYNOPSIS@": "\n".join(synopsis),
        "@DESCRIPTION@": "\n".join(description),
        "@PROGRAM_SECTIONS@": "\n".join(top_sections),
        "@COMMANDS@": "\n".join(command_text),
    }
    text = template
    for key, value in fields.items():
        text = text.replace(key, value)
    return "\n".join(line for line in text.split("\n") if line) + "\n"


# ---- Completion ----

def file_like(metavar):
    """Arguments completed with file names."""
    return bool(re.search(r"FILE|INPUT|DIR|PATH|FOLDER", metavar))


def bash_completion(program_name, top_options, commands):
    func = "_" + re.sub(r"\W", "_", program_name)
    top_words = [c.name for c in commands] + [n for o in top_options for n in o.names]
    out = [
        f"# bash completion for {program_name}: its commands, their arguments and options.",
        "# Written by packaging/docs-from-help.py from the program's --help.",
        "",
        f"{func}_words() {{",
        '  mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")',
        "}",
        "",
        f"{func}_files() {{",
        "  if declare -F _filedir >/dev/null; then _filedir; else",
        '    local IFS=$\'\\n\'; compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")); fi',
        "}",
        "",
        f"{func}() {{",
        "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}",
        "  COMPREPLY=()",
        "  if ((COMP_CWORD == 1)); then",
        f"    {func}_words {shlex.quote(' '.join(top_words))}",
        "    return",
        "  fi",
        '  case ${COMP_WORDS[1]} in',
    ]
    for command in commands:
        out.append(f"    {command.name})")
        valued = [o for o in command.options if o.metavar]
        if valued:
            out.append("      case $prev in")
            for o in valued:
                if o.values:
                    action = f"{func}_words {shlex.quote(' '.join(o.values))}"
                elif file_like(o.metavar):
                    action = f"{func}_files"
                else:
                    action = ":"  # a value of its own: nothing to offer
                out.append(f"        {'|'.join(o.names)}) {action}; return ;;")
            out.append("      esac")
        names = [n for o in command.options for n in o.names]
        out += [
            "      if [[ $cur == -* ]]; then",
            f"        {func}_words {shlex.quote(' '.join(names))}",
            "        return",
            "      fi",
        ]
        # Which positional argument the word is: the words before it that are
        # neither options nor their values.
        takes = sorted({n for o in valued for n in o.names})
        out += [
            "      local i n=0",
            "      for ((i = 2; i < COMP_CWORD; i++)); do",
            "        case ${COMP_WORDS[i]} in",
        ]
        if takes:
            out.append(f"          {'|'.join(takes)}) ((i++)) ;;")
        out += [
            "          -?*) ;;",
            "          *) ((n++)) ;;",
            "        esac",
            "      done",
            "      case $n in",
        ]
        for index, slot in enumerate(command.slots):
            label = "*" if slot.repeats or index == len(command.slots) - 1 else str(index)
            if slot.values:
                action = f"{func}_words {shlex.quote(' '.join(slot.values))}"
            elif file_like(slot.metavar):
                action = f"{func}_files"
            else:
                action = ":"
            out.append(f"        {label}) {action} ;;")
            if label == "*":
                break
        out += ["      esac", "      ;;"]
    out += ["  esac", "}", "", f"complete -F {func} {program_name}", ""]
    return "\n".join(out)


def zsh_quote(text):
    """Text inside single quotes."""
    return text.replace("'", "'\\''")


def first_sentence(text):
    return re.split(r"(?<=[.;])\s", text, maxsplit=1)[0].rstrip(".;")


def zsh_escape(text):
    """An option's help for the inside of an _arguments description ("[...]")."""
    return zsh_quote(re.sub(r"([\[\]:\\])", r"\\\1", first_sentence(text)))


def zsh_action(metavar, values):
    if values:
        return "(" + " ".join(values) + ")"
    return "_files" if file_like(metavar) else " "


def zsh_completion(program_name, top, top_options, commands):
    func = "_" + program_name
    out = [
        f"#compdef {program_name}",
        f"# zsh completion for {program_name}: its commands, their arguments and options.",
        "# Written by packaging/docs-from-help.py from the program's --help.",
        "",
        f"{func}() {{",
        "  local curcontext=$curcontext state line",
        "  local -a commands",
        "  commands=(",
    ]
    summaries = {}
    for name, items in top.sections:
        if name.lower() == "commands":
            for item in items:
                summaries[item.syntax.split()[0]] = item.help
    for command in commands:
        summary = summaries.get(command.name) or (command.help.paragraphs[0][0].strip()
                                                  if command.help.paragraphs else command.help.usages[0])
        out.append("    '" + command.name + ":" + zsh_quote(first_sentence(summary).replace(":", "\\:")) + "'")
    out += ["  )", "  _arguments -C \\"]
    for o in top_options:
        names = "{" + ",".join(o.names) + "}" if len(o.names) > 1 else o.names[0]
        out.append("    '(- *)'" + names + "'[" + zsh_escape(o.help) + "]' \\")
    out += [
        "    '1:command:->command' \\",
        "    '*::argument:->argument'",
        "  case $state in",
        "    command) _describe -t commands command commands ;;",
        "    argument)",
        "      case $words[1] in",
    ]
    for command in commands:
        entries = []
        for o in command.options:
            names = o.names
            exclusive = "'(" + " ".join(names) + ")'" if len(names) > 1 else ""
            group = "{" + ",".join(names) + "}" if len(names) > 1 else names[0]
            desc = "[" + zsh_escape(o.help) + "]"
            if o.metavar:
                syntax = f"{exclusive}{group}'{desc}:{zsh_escape(o.metavar)}:{zsh_action(o.metavar, o.values)}'"
            else:
                syntax = f"{exclusive}{group}'{desc}'"
            entries.append(syntax)
        for index, slot in enumerate(command.slots):
            action = zsh_action(slot.metavar, slot.values)
            label = zsh_escape(slot.metavar)
            if slot.repeats:
                entries.append(f"'*:{label}:{action}'")
                break
            entries.append(f"'{index + 1}:{label}:{action}'" if not slot.optional else
                         f"'{index + 1}::{label}:{action}'")
        out.append(f"        {command.name})")
        if entries:
            out.append("          _arguments \\")
            out += ["            " + s + " \\" for s in entries[:-1]]
            out.append("            " + entries[-1])
        else:
            out.append("          _message 'no arguments'")
        out.append("          ;;")
    out += ["      esac", "      ;;", "  esac", "}", "", f'{func} "$@"', ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, help="the built program")
    parser.add_argument("--name", required=True, help="its installed name")
    parser.add_argument("--version", required=True, help="the version the man page names")
    parser.add_argument("--date", required=True, help="the date the man page names")
    parser.add_argument("--man-template", required=True)
    parser.add_argument("--man", required=True, help="the man page to write")
    parser.add_argument("--bash", required=True, help="the bash completion to write")
    parser.add_argument("--zsh", required=True, help="the zsh completion to write")
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    top, top_options, commands = read_program(program, args.name)
    with open(args.man_template, encoding="utf-8") as f:
        template = f.read().replace("@PROJECT_VERSION@", args.version)
        template = template.replace("@QUORVANE_RELEASE_DATE@", args.date)
    outputs = {
        args.man: man_page(template, args.name, top, commands),
        args.bash: bash_completion(args.name, top_options, commands),
        args.zsh: zsh_completion(args.name, top, top_options, commands),
    }
    for path, text in outputs.items():
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
