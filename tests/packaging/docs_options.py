"""docs_options.py CLI MANUAL COMMAND: every option of `CLI COMMAND --help`
(help_words.py) is written in the manual MANUAL (docs/batch.md for links)
as code, `--name` or `-x`, so that an option added to the command's table is
not left out of its manual. --help itself, which every command has, is not
asked for. Prints each option missing; exit 1 if any.
"""

import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).parent))
import help_words  # noqa: E402

cli, manual, command = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
text = manual.read_text(encoding="utf-8")
# An option written as code: `--name`, `--name VALUE`, `-j N`, `--name=...`.
written = set(re.findall(r"`(--?[A-Za-z0-9][\w-]*)", text))
# Each line of the help that begins with options gives one option in all its
# spellings ("-j, --jobs N": -j and --jobs); one of them written is enough.
missing = []
for line in help_words.command_help(cli, command).splitlines():
    spellings = set(help_words.options(line)) - {"--help", "-h"}
    if spellings and not spellings & written:
        missing.append(" or ".join(sorted(spellings)))
for option in missing:
    print(f"{manual.name}: the {command} option {option} is not written in it")
sys.exit(1 if missing else 0)
