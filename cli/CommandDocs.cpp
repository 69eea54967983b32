/*
 * Builds a man page and bash and zsh completion scripts as strings, joined together from the
 * command tables. DocumentedCommands gathers the texts and options afresh on each call, and the
 * three public functions at the end walk that list and add each command in their own format. Roff,
 * Quoted, ZshHelp and ZshName escape table text for its target, so text that goes in without them
 * must already suit it. Nothing is kept between calls, and the results are only returned, not
 * written anywhere.
 */
#include "CommandDocs.h"

#include <vector>

#include "CommandLine.h"
#include "Commands.h"

namespace QuorvaneCli {

namespace {

// HelpText in CommandLine.cpp adds an entry of its own with the same texts, so a change to one
// must be made to the other, or the help and the documents will differ.
const TOptionInfo kHelpOption{"--help", "-h", "", "this text"};

// One command as the documents list it: its texts and every option its
// help lists, --help last.
struct TDocumentedCommand {
  // Not owned: it points into the command's own record, which must outlive this one.
  const TCommandText* Text;
  std::vector<TOptionInfo> Options;
};

// The commands in name order, then the pseudo-command help.
std::vector<TDocumentedCommand> DocumentedCommands() {
  std::vector<TDocumentedCommand> commands;
  for (const TCommand* command : Commands()) {
    // A command without an option function gets an empty list, and --help is then its only option.
    TDocumentedCommand documented{&command->Text,
                                  command->Options ? command->Options() : std::vector<TOptionInfo>{}};
    documented.Options.push_back(kHelpOption);
    commands.push_back(std::move(documented));
  }
  // The pseudo-command gets no options, not even --help, so ManCommands writes no Options part for
  // it.
  commands.push_back({&kHelpCommandText, {}});
  return commands;
}

// The search goes on after the inserted value, so a value that holds the marker is not replaced
// again: Quoted turns ' into '\'' and would otherwise never end. The marker must not be empty.
std::string Replaced(std::string text, std::string_view marker, std::string_view value) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
  return text;
}

// Whether a separator is added depends on the text joined so far, so empty words at the front
// leave none behind them.
std::string Joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string joined;
  for (const std::string& word : words) {
    if (!joined.empty()) joined += separator;
    joined += word;
  }
  return joined;
}

std::vector<std::string> Words(std::span<const std::string_view> values) {
  return {values.begin(), values.end()};
}

// The names of the commands, help last.
std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const TDocumentedCommand& command : DocumentedCommands()) names.emplace_back(command.Text->Name);
  return names;
}

// ---- The man page ----

// `text` as roff text on lines of its own: backslashes and minus signs
// escaped (so that an option reads and is found as typed), a line that would
// begin with a control character guarded, a line feed of the text a line break.
std::string Roff(std::string_view text) {
  std::string out;
  // True at the start and after each line feed, the places where roff would take a leading . or '
  // for a request.
  bool lineStart = true;
  for (const char c : text) {
    // \& prints nothing but becomes the first character of the line, so .x is written \&.x and
    // stays text.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = false;
    switch (c) {
      case '\\':
        out += "\\e";
        break;
      case '-':
        out += "\\-";
        break;
      case '\n':
        // The request needs a line to itself, hence the line feed on both sides.
        out += "\n.br\n";
        lineStart = true;
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Paragraphs (separated by blank lines), each after a .PP.
std::string RoffParagraphs(std::string_view text) {
  std::string out;
  size_t at = 0;
  // With <=, an empty text still gives one .PP. The last paragraph sets end to the size, and end +
  // 2 then passes it and stops the loop: for "a", a blank line and "b" (4 bytes), at goes 0, 3, 6.
  while (at <= text.size()) {
    size_t end = text.find("\n\n", at);
    if (end == std::string_view::npos) end = text.size();
    out += ".PP\n" + Roff(text.substr(at, end - at)) + "\n";
    at = end + 2;
  }
  return out;
}

// ".TP" entries: "\fB-j\fR, \fB--jobs\fR \fIN\fR" and the help.
std::string RoffOptions(std::span<const TOptionInfo> options) {
  std::string out;
  for (const TOptionInfo& option : options) {
    out += ".TP\n";
    // The escaped blank is one at which roff does not break the line, so both names and the
    // argument stay together.
    if (!option.Short.empty()) out += "\\fB" + Roff(option.Short) + "\\fR,\\ ";
    out += "\\fB" + Roff(option.Long) + "\\fR";
    if (!option.Argument.empty()) out += "\\ \\fI" + Roff(option.Argument) + "\\fR";
    // The line after .TP is the entry's tag, so the help has to start on the next one.
    out += "\n" + Roff(option.Help);
    if (!option.Values.empty()) out += " (one of: " + Roff(JoinValues(option.Values, ", ")) + ")";
    out += "\n";
  }
  return out;
}

// Begins with the general form, adds the usage of each command, and ends with the program's own
// options; the .br after an entry starts the next one on a new line.
std::string ManSynopsis() {
  std::string out = ".B quorvane\\-cli\n\\fICOMMAND\\fR\\ [\\fIARGUMENT\\fR...]\n.br\n";
  for (const TDocumentedCommand& command : DocumentedCommands())
    out += ".B quorvane\\-cli " + Roff(command.Text->Name) + "\n" + Roff(command.Text->Synopsis) + "\n.br\n";
  out += ".B quorvane\\-cli\n\\-\\-help | \\-\\-version\n";
  return out;
}

std::string ManCommands() {
  std::string out;
  for (const TDocumentedCommand& command : DocumentedCommands()) {
    out += ".SS \"" + Roff(command.Text->Name) + " " + Roff(command.Text->Synopsis) + "\"\n";
    out += RoffParagraphs(command.Text->Description);
    for (const TOperandInfo& operand : command.Text->Operands) {
      // An operand without a fixed list is left to the synopsis, except one that names a command:
      // its list is made from the command names below.
      if (operand.Values.empty() && operand.Kind != TArgumentKind::Command) continue;
      const std::string values = operand.Kind == TArgumentKind::Command ? Joined(CommandNames(), ", ")
                                                                        : JoinValues(operand.Values, ", ");
      out += ".PP\n\\fI" + Roff(operand.Name) + "\\fR is one of: " + Roff(values) + ".\n";
    }
    if (!command.Options.empty()) out += ".PP\n\\fBOptions\\fR\n" + RoffOptions(command.Options);
  }
  return out;
}

// ---- Shell words ----

// `text` inside single quotes for the shells ("'" written as '\'').
std::string Quoted(std::string_view text) { return "'" + Replaced(std::string(text), "'", "'\\''") + "'"; }

// The option names of `options` ("-j --jobs ...").
std::vector<std::string> OptionNames(std::span<const TOptionInfo> options) {
  std::vector<std::string> names;
  for (const TOptionInfo& option : options) {
    if (!option.Short.empty()) names.emplace_back(option.Short);
    names.emplace_back(option.Long);
  }
  return names;
}

// The names of the options of `options` that take an argument, as a bash
// case pattern ("--base|--format|-j"), or empty.
std::string ArgumentPattern(std::span<const TOptionInfo> options) {
  std::vector<std::string> names;
  for (const TOptionInfo& option : options)
    if (!option.Argument.empty()) {
      if (!option.Short.empty()) names.emplace_back(option.Short);
      names.emplace_back(option.Long);
    }
  return Joined(names, "|");
}

// ---- bash ----

// The bash words that complete an argument: a call of the script's helpers.
std::string BashAction(std::span<const std::string_view> values, TArgumentKind kind) {
  // A fixed list goes before the kind. The helper gives the words to compgen -W, which splits them
  // at blanks, so a value must be a single word.
  if (!values.empty()) return "_quorvane_cli_words " + Quoted(Joined(Words(values), " "));
  switch (kind) {
    case TArgumentKind::File:
      return "_quorvane_cli_files";
    case TArgumentKind::Command:
      return "_quorvane_cli_words " + Quoted(Joined(CommandNames(), " "));
    case TArgumentKind::Text:
      break;
  }
  // The shell command that does nothing: COMPREPLY stays empty, as _quorvane_cli set it.
  return ":";
}

// Writes one branch of the script's case over the command name. The branch tries the value of the
// option before the cursor, then the option names, then the operand. The first two return when
// they apply, so operands are offered only when neither does.
std::string BashCommand(const TDocumentedCommand& command) {
  std::string out = "    " + std::string(command.Text->Name) + ")\n";
  const std::string withArgument = ArgumentPattern(command.Options);
  if (!withArgument.empty()) {
    out += "      case $option in\n";
    for (const TOptionInfo& option : command.Options) {
      if (option.Argument.empty()) continue;
      const std::string names = option.Short.empty()
                                    ? std::string(option.Long)
                                    : std::string(option.Short) + "|" + std::string(option.Long);
      out += "        " + names + ") " + BashAction(option.Values, option.Kind) + "; return ;;\n";
    }
    out += "      esac\n";
  }
  out += "      if [[ $cur == -* ]]; then\n";
  out += "        _quorvane_cli_words " + Quoted(Joined(OptionNames(command.Options), " ")) + "\n";
  out += "        return\n      fi\n";
  // The operands before the word: every word but the options and their
  // arguments, until "--" ends the options.
  out += "      local i n=0 ended=\n";
  out += "      for ((i = 2; i < COMP_CWORD; i++)); do\n";
  out += "        if [[ -z $ended ]]; then\n";
  out += "          case ${COMP_WORDS[i]} in\n";
  out += "            --) ended=1; continue ;;\n";
  // Steps over the option's argument as well. Where bash breaks words at =, --format = tsv is
  // three words: with --format at i = 2, the first step goes to 3, the second to 4, and the loop
  // goes on at 5. Left out when no option takes an argument, since the label would have no
  // pattern.
  if (!withArgument.empty())
    out +=
        "            " + withArgument + ") [[ ${COMP_WORDS[i+1]} == = ]] && ((i++)); ((i++)); continue ;;\n";
  // The pattern needs a character after the minus sign, so - alone is counted as an operand.
  // Values written in the same word, as in --format=tsv or -j4, are skipped here too.
  out += "            -?*) continue ;;\n";
  out += "          esac\n        fi\n";
  out += "        ((n++))\n      done\n";
  out += "      case $n in\n";
  const std::span<const TOperandInfo> operands = command.Text->Operands;
  for (size_t i = 0; i < operands.size(); ++i) {
    const bool last = i + 1 == operands.size();
    // A repeating last operand takes every count not matched before it: KIND and a repeating INPUT
    // give the labels 0 and *. Without one, a count past the list matches nothing and no words are
    // offered.
    const std::string pattern = last && operands[i].Repeats ? "*" : std::to_string(i);
    out += "        " + pattern + ") " + BashAction(operands[i].Values, operands[i].Kind) + " ;;\n";
  }
  out += "      esac\n      ;;\n";
  return out;
}

// ---- zsh ----

// `text` as the help of an _arguments word, in its single quotes: the first
// clause of the option's help (up to "; ") with \, [, ] and : escaped.
std::string ZshHelp(std::string_view help) {
  // Without a "; " in the help, find gives npos and substr keeps the whole text.
  help = help.substr(0, help.find("; "));
  std::string out;
  for (const char c : help) {
    if (c == '\\' || c == '[' || c == ']' || c == ':') out += '\\';
    out += c;
  }
  // Done after the escaping above, so that the backslash in '\'' is not doubled.
  return Replaced(out, "'", "'\\''");
}

std::string ZshAction(std::span<const std::string_view> values, TArgumentKind kind) {
  if (!values.empty()) return "(" + Joined(Words(values), " ") + ")";
  switch (kind) {
    case TArgumentKind::File:
      return "_files";
    case TArgumentKind::Command:
      return "(" + Joined(CommandNames(), " ") + ")";
    case TArgumentKind::Text:
      break;
  }
  // To _arguments, a single blank as the action means that an argument is expected but there is
  // nothing to offer for it.
  return " ";
}

// `text` as a message or argument name of an _arguments word (":" escaped).
std::string ZshName(std::string_view text) {
  // Backslashes go first, so a:b becomes a\:b. In the other order the backslash put before the
  // colon would be doubled, and the colon would count as a separator again.
  return Replaced(Replaced(std::string(text), "\\", "\\\\"), ":", "\\:");
}

// One _arguments word per option: --all[help], --format=[help]:FORMAT:(a b),
// '(-j --jobs)'{-j+,--jobs=}'[help]:N: '. `exclusions` replaces the list of
// what the option excludes (by default its other name).
std::string ZshOption(const TOptionInfo& option, std::string_view exclusions = {}) {
  const bool argument = !option.Argument.empty();
  std::string names;
  std::string tail = "'[" + ZshHelp(option.Help) + "]";
  // The name and the action are made ready for _arguments first; only then are their single quotes
  // escaped for the shell, as the whole tail stands in quotes.
  if (argument)
    tail += ":" + Replaced(ZshName(option.Argument), "'", "'\\''") + ":" +
            Replaced(ZshAction(option.Values, option.Kind), "'", "'\\''");
  tail += "'";
  // The = lets the value follow an equals sign or be the next word; the + on the short name lets
  // it be joined to the name or be the next word.
  const std::string longName = std::string(option.Long) + (argument ? "=" : "");
  const std::string excluded = !exclusions.empty() ? "'" + std::string(exclusions) + "'"
                               : option.Short.empty()
                                   ? std::string()
                                   : "'(" + std::string(option.Short) + " " + std::string(option.Long) + ")'";
  // A single name needs no braces: substr(1) drops the opening quote of tail, and the quote before
  // the name covers both, giving '--all[help]'.
  if (option.Short.empty()) return excluded + "'" + longName + tail.substr(1);
  const std::string shortName = std::string(option.Short) + (argument ? "+" : "");
  // The braces stay outside the quotes so that zsh expands them into one word per name, each with
  // the same exclusions and help.
  return excluded + "{" + shortName + "," + longName + "}" + tail;
}

std::string ZshCommand(const TDocumentedCommand& command) {
  // -s accepts short options joined in one word, and -S ends the options at "--".
  std::string out = "        " + std::string(command.Text->Name) + ")\n          _arguments -s -S";
  for (const TOptionInfo& option : command.Options) out += " \\\n            " + ZshOption(option);
  const std::span<const TOperandInfo> operands = command.Text->Operands;
  for (size_t i = 0; i < operands.size(); ++i) {
    const bool many = i + 1 == operands.size() && operands[i].Repeats;
    // _arguments counts operands from 1, where the bash script counts from 0, and * stands for all
    // the remaining ones. Quoted wraps the whole word below, while ZshOption puts in quotes of its
    // own.
    const std::string word = (many ? std::string("*") : std::to_string(i + 1)) + ":" +
                             ZshName(operands[i].Name) + ":" +
                             ZshAction(operands[i].Values, operands[i].Kind);
    out += " \\\n            " + Quoted(word);
  }
  out += "\n          ;;\n";
  return out;
}

}  // namespace

// The block markers include their line feed, so the inserted text, which ends with its own,
// replaces the whole line. Each call also searches what earlier calls put in, so a version marker
// inside a description is filled too. The version and the date go in without roff escaping.
std::string ManPage(std::string_view manTemplate, std::string_view version, std::string_view date) {
  std::string program = RoffParagraphs(kProgramDescription);
  std::string options =
      ".SH OPTIONS\n" + RoffOptions(ProgramOptions()) +
      ".PP\n\\fBquorvane\\-cli help\\fR \\fICOMMAND\\fR or \\fBquorvane\\-cli\\fR \\fICOMMAND\\fR "
      "\\fB\\-\\-help\\fR shows a command's options.\n";
  std::string page = Replaced(std::string(manTemplate), "@SYNOPSIS@\n", ManSynopsis());
  page = Replaced(page, "@DESCRIPTION@\n", program);
  page = Replaced(page, "@PROGRAM_SECTIONS@\n", options);
  page = Replaced(page, "@COMMANDS@\n", ManCommands());
  page = Replaced(page, "@PROJECT_VERSION@", version);
  return Replaced(page, "@QUORVANE_RELEASE_DATE@", date);
}

// The fixed opening settles option, cur and prefix before a command's branch uses them. For
// --format=ts in one word, option is --format, prefix is --format= and cur is ts; compgen -P then
// puts the prefix back on each match, as the shell replaces the whole word.
std::string BashCompletion() {
  std::string out =
      "# bash completion of quorvane-cli: its commands, their options with the\n"
      "# values they take, and their operands. Written by quorvane-cli-docs from\n"
      "# the program's own option tables.\n\n"
      "# The words of $1 that begin with $cur, each after $prefix.\n"
      "_quorvane_cli_words() {\n"
      "  mapfile -t COMPREPLY < <(compgen -P \"$prefix\" -W \"$1\" -- \"$cur\")\n"
      "}\n\n"
      "_quorvane_cli_files() {\n"
      "  if [[ -z $prefix ]] && declare -F _filedir >/dev/null; then _filedir; else\n"
      "    local IFS=$'\\n'; compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -P \"$prefix\" -f -- "
      "\"$cur\")); fi\n"
      "}\n\n"
      "_quorvane_cli() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} option prefix=\n"
      "  COMPREPLY=()\n"
      "  # The option whose value is being completed, if any: the word before,\n"
      "  # or the --name of --name=value (one word, or three where bash breaks\n"
      "  # words at \"=\").\n"
      "  option=$prev\n"
      "  if [[ $cur == --*=* ]]; then\n"
      "    option=${cur%%=*}; prefix=$option=; cur=${cur#*=}\n"
      "  elif [[ $cur == = ]]; then\n"
      "    cur=\n"
      "  elif [[ $prev == = ]] && ((COMP_CWORD > 2)); then\n"
      "    option=${COMP_WORDS[COMP_CWORD-2]}\n"
      "  fi\n"
      "  if ((COMP_CWORD == 1)); then\n";
  // The first word is an option of the program or a command. The return written after it keeps the
  // case over the command name from running on an unfinished name.
  out += "    if [[ $cur == -* ]]; then\n";
  out += "      _quorvane_cli_words " + Quoted(Joined(OptionNames(ProgramOptions()), " ")) + "\n";
  out += "    else\n";
  out += "      _quorvane_cli_words " + Quoted(Joined(CommandNames(), " ")) + "\n";
  out += "    fi\n    return\n  fi\n";
  out += "  case ${COMP_WORDS[1]} in\n";
  for (const TDocumentedCommand& command : DocumentedCommands()) out += BashCommand(command);
  out += "  esac\n}\n\ncomplete -F _quorvane_cli quorvane-cli\n";
  return out;
}

// The script works in two steps: _arguments sets state to command for the first word and to
// argument for what follows, and the case over state then offers the command names or runs the
// chosen command's own _arguments.
std::string ZshCompletion() {
  std::string out =
      "#compdef quorvane-cli\n"
      "# zsh completion of quorvane-cli: its commands, their options with the\n"
      "# values they take, and their operands. Written by quorvane-cli-docs from\n"
      "# the program's own option tables.\n\n"
      "_quorvane-cli() {\n"
      "  local curcontext=$curcontext state line\n"
      "  local -a commands\n"
      "  commands=(\n";
  // _describe splits an entry at its first bare colon, so the name and the summary are escaped
  // apart and the colon between them is added unescaped.
  for (const TDocumentedCommand& command : DocumentedCommands())
    out += "    " + Quoted(ZshName(command.Text->Name) + ":" + ZshName(command.Text->Summary)) + "\n";
  out += "  )\n  _arguments -C";
  // The list (- *) rules out the other options and the operands once one of these is given.
  for (const TOptionInfo& option : ProgramOptions()) out += " \\\n    " + ZshOption(option, "(- *)");
  // The double colon in *:: cuts words down to the command and what follows it, so $words[1] is
  // the command and the numbers written by ZshCommand count from its first operand.
  out +=
      " \\\n    '1:command:->command' \\\n    '*::argument:->argument'\n"
      "  case $state in\n"
      "    command) _describe -t commands command commands ;;\n"
      "    argument)\n"
      "      curcontext=${curcontext%:*:*}:quorvane-cli-$words[1]:\n"
      "      case $words[1] in\n";
  for (const TDocumentedCommand& command : DocumentedCommands()) out += ZshCommand(command);
  // zsh loads the function by running the file, which by itself would only define it; the call at
  // the end makes the first completion work as well.
  out += "      esac\n      ;;\n  esac\n}\n\n_quorvane-cli \"$@\"\n";
  return out;
}

}  // namespace QuorvaneCli
