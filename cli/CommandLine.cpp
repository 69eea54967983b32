/*
 * Reads a command's arguments against its table of options and writes its usage and help from the
 * same kind of entries. ReadCommandLine goes through the arguments once, hands options and
 * operands to the caller's functions as it meets them, and throws EUsageError at the first
 * mistake. HelpText puts the usage line, the description and the options together, with Wrap
 * breaking the lines. No state is kept between calls.
 */
#include "CommandLine.h"

#include <algorithm>

namespace QuorvaneCli {

namespace {

constexpr size_t kHelpWidth = 80;
constexpr size_t kOptionColumn = 24;  // where an option's help begins

// Not taken from a command's table: HelpText lists it last, and ReadCommandLine catches both names
// before it searches the table.
const TOptionInfo kHelpOption{"--help", "-h", "", "this text"};

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// "-j, --jobs N" or "--base ADDRESS".
std::string OptionNames(const TOptionInfo& option) {
  std::string names;
  if (!option.Short.empty()) {
    names += option.Short;
    names += ", ";
  }
  names += option.Long;
  if (!option.Argument.empty()) {
    names += ' ';
    names += option.Argument;
  }
  return names;
}

// "an ADDRESS", "a NAME", "an N": the argument as a usage message names it
// (a one-letter name is read as its letter).
std::string WithArticle(std::string_view argument) {
  // A single letter goes by the sound of its name: F gives "an F", but FILE gives "a FILE".
  const std::string_view vowelSounds = argument.size() == 1 ? "AEFHILMNORSX" : "AEIOU";
  const bool vowel = !argument.empty() && vowelSounds.find(argument.front()) != std::string_view::npos;
  return std::string(vowel ? "an " : "a ") + std::string(argument);
}

// "format" for --format, "input format" for --input-format: what a message
// calls the option's value.
std::string ValueNoun(const TOptionInfo& option) {
  // Drops the two dashes; a Long shorter than two characters would make substr throw
  // std::out_of_range.
  std::string noun(option.Long.substr(2));
  std::replace(noun.begin(), noun.end(), '-', ' ');
  return noun;
}

}  // namespace

std::string JoinValues(std::span<const std::string_view> values, std::string_view separator) {
  std::string joined;
  for (const std::string_view value : values) {
    if (!joined.empty()) joined += separator;
    joined += value;
  }
  return joined;
}

std::string UsageLine(const TCommandText& command) {
  std::string line = "usage: quorvane-cli ";
  line += command.Name;
  if (!command.Synopsis.empty()) {
    line += ' ';
    line += command.Synopsis;
  }
  line += '\n';
  return line;
}

// Places word after word, and a run of blanks counts as one. The first line's indent is counted in
// column but not written, since the caller has written it already. No line feed is added at the
// end.
std::string Wrap(std::string_view text, size_t width, size_t indent) {
  std::string out;
  size_t column = indent;  // the first line goes on from a line already `indent` wide
  bool lineEmpty = true;
  auto newLine = [&] {
    out += '\n';
    out.append(indent, ' ');
    column = indent;
    lineEmpty = true;
  };
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {  // a line break of the text itself
      newLine();
      ++at;
    } else if (text[at] == ' ') {
      ++at;
    } else {
      size_t end = at;
      while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
      const std::string_view word = text.substr(at, end - at);
      // The 1 is the blank before the word: with width 80 and column 74, a word of 5 bytes still
      // fits and one of 6 starts a new line. An empty line takes a word of any length.
      if (!lineEmpty && column + 1 + word.size() > width) newLine();
      if (!lineEmpty) {
        out += ' ';
        ++column;
      }
      out += word;
      column += word.size();
      lineEmpty = false;
      at = end;
    }
  }
  return out;
}

std::string HelpText(const TCommandText& command, std::span<const TOptionInfo> options) {
  std::string help = UsageLine(command);
  if (!command.Description.empty()) {
    help += '\n';
    // Paragraphs are separated by blank lines; each is wrapped on its own.
    size_t at = 0;
    while (at <= command.Description.size()) {
      size_t end = command.Description.find("\n\n", at);
      if (end == std::string_view::npos) end = command.Description.size();
      if (at > 0) help += '\n';
      help += Wrap(command.Description.substr(at, end - at), kHelpWidth, 0);
      help += '\n';
      at = end + 2;
    }
  }
  help += "\noptions:\n";
  auto add = [&help](const TOptionInfo& option) {
    std::string line = "  " + OptionNames(option);
    // Keeps at least two blanks between names and help: a line of 22 bytes is padded to 24, while
    // one of 23 is written alone and the help starts on the next line, after 24 blanks.
    if (line.size() + 2 > kOptionColumn) {
      help += line;
      help += '\n';
      line.clear();
    }
    line.resize(kOptionColumn, ' ');
    help += line;
    help += Wrap(option.Help, kHelpWidth, kOptionColumn);
    help += '\n';
  };
  for (const TOptionInfo& option : options) add(option);
  add(kHelpOption);
  return help;
}

// The functions are called while the arguments are being read, so settings made before a mistake
// have already been changed when it throws. A repeated option calls set again.
TReadArgs ReadCommandLine(const TArgs& args, std::string_view command, std::span<const TOptionInfo> options,
                          const std::function<void(size_t index, const std::string& value)>& set,
                          const std::function<void(const std::string& text)>& operand) {
  TReadArgs read;
  const std::string prefix = std::string(command) + ": ";
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The size test makes operands of an empty argument and of "-" alone.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      read.Operands.push_back(arg);
      if (operand) operand(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Reading goes on after a request for help, so a later mistake still throws; acting on
    // HelpAsked is left to the caller.
    if (IsHelp(arg)) {
      read.HelpAsked = true;
      continue;
    }
    // "--name=value", "--name", "-x", "-xvalue".
    const bool isLong = arg.starts_with("--");
    // Only long options are split at "=": in -b=x the name is -b and the rest, =x, is its value.
    const size_t equals = isLong ? arg.find('=') : std::string::npos;
    const std::string_view name =
        isLong ? std::string_view(arg).substr(0, equals) : std::string_view(arg).substr(0, 2);
    const auto found = std::find_if(options.begin(), options.end(), [&](const TOptionInfo& option) {
      // An option without a short name has an empty Short, which cannot equal the two characters
      // of name.
      return name == (isLong ? option.Long : option.Short);
    });
    if (found == options.end()) throw EUsageError(prefix + "unknown option " + arg);
    const TOptionInfo& option = *found;
    std::string value;
    // --all= is refused even with nothing after the sign, and so is -ab when -a takes no argument:
    // short options cannot be grouped.
    if (option.Argument.empty()) {
      if (equals != std::string::npos || (!isLong && arg.size() > 2))
        throw EUsageError(prefix + std::string(name) + " takes no argument");
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (!isLong && arg.size() > 2) {
      value = arg.substr(2);
    } else if (i + 1 < args.size()) {
      // Takes the next argument as it stands, even one beginning with "-", and moves i so that the
      // loop does not read it again.
      value = args[++i];
    } else {
      throw EUsageError(prefix + std::string(name) + " needs " + WithArticle(option.Argument));
    }
    // Reached by options without an argument too, whose value is empty, so their entries must
    // leave Values empty.
    if (!option.Values.empty() &&
        std::find(option.Values.begin(), option.Values.end(), value) == option.Values.end())
      throw EUsageError(prefix + "unknown " + ValueNoun(option) + " " +
                        WrongValue(value, JoinValues(option.Values, ", ")));
    set(static_cast<size_t>(found - options.begin()), value);
  }
  return read;
}

std::string WrongValue(std::string_view value, std::string_view allowed) {
  return "'" + std::string(value) + "' (" + std::string(allowed) + ")";
}

}  // namespace QuorvaneCli
