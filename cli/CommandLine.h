#pragma once
// A command's options as data: one table per command (names, argument, help,
// setter), from which both the reading of the command line and the help
// text come, so that the two never disagree.
//
// The conventions, the same for every command:
//   - an option with an argument takes it as the next argument ("--base URL")
//     or after "=" ("--base=URL"); a short one also joined ("-j4");
//   - "--" ends the options: every later argument is an operand, even one
//     beginning with "-" (a file named "-x.html");
//   - "-" alone is an operand (standard input);
//   - "-h" and "--help" anywhere before "--" ask for the command's help;
//   - any other argument beginning with "-" is a usage error.

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvaneCli {

using TArgs = std::vector<std::string>;

// Wrong usage: main prints the message, then the command's usage, and exits with 2.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an option's argument or an operand names, for the shells' completion.
enum class TArgumentKind {
  Text,     // anything (an address, a number, a selector): nothing to complete
  File,     // a file or folder name
  Command,  // the name of one of the program's commands
};

// One option: what the help, the man page and the shells' completion say of
// it, and the values its argument may take.
struct TOptionInfo {
  std::string_view Long;      // "--base"
  std::string_view Short;     // "-j", or empty
  std::string_view Argument;  // "ADDRESS"; empty for an option without one
  std::string_view Help;      // one paragraph, wrapped by the help text
  // The only values the argument may take ("lines", "tsv", "jsonl"), in the
  // order messages list them; the command line refuses any other ("links:
  // unknown format 'csv' (lines, tsv, jsonl)") before the setter sees it.
  // Empty: any value, which the setter checks.
  std::span<const std::string_view> Values = {};
  TArgumentKind Kind = TArgumentKind::Text;  // what the argument names
};

// One operand of a command ("KIND", "INPUT"), for the man page and the
// shells' completion; the synopsis says how they go together.
struct TOperandInfo {
  std::string_view Name;                          // "KIND"
  std::span<const std::string_view> Values = {};  // the only values it may take, or empty
  TArgumentKind Kind = TArgumentKind::Text;
  bool Repeats = false;  // any number of them (the last operand only)
};

// One option of a command whose settings are a TSettings: what the help
// says, and what the option does to the settings (`value` is its argument,
// empty for an option without one). A setter raises EUsageError for a wrong value.
template <class TSettings>
struct TOption {
  TOptionInfo Info;
  void (*Set)(TSettings& settings, const std::string& value);
};

// The help entries of a table of TOption.
template <class TSettings>
std::vector<TOptionInfo> OptionInfos(std::span<const TOption<TSettings>> options) {
  std::vector<TOptionInfo> infos;
  for (const TOption<TSettings>& option : options) infos.push_back(option.Info);
  return infos;
}

// The help and usage texts of one command, and its operands in order.
struct TCommandText {
  std::string_view Name;         // "links"
  std::string_view Synopsis;     // what follows the name in the usage line
  std::string_view Summary;      // one line, for the list of commands
  std::string_view Description;  // paragraphs (separated by blank lines) before the options
  std::span<const TOperandInfo> Operands = {};
};

// `values` joined by `separator`: "lines, tsv, jsonl".
std::string JoinValues(std::span<const std::string_view> values, std::string_view separator);

// "usage: quorvane-cli NAME SYNOPSIS" and a line feed.
std::string UsageLine(const TCommandText& command);

// The command's whole help: the usage line, the description, and the
// options (each with its names and argument, its help wrapped beside them).
std::string HelpText(const TCommandText& command, std::span<const TOptionInfo> options);

// `text` (words separated by spaces; a line feed forces a new line) wrapped
// into lines of at most `width` bytes (a longer word stands alone), for a
// first line that is already `indent` wide: every later line begins with
// `indent` blanks.
std::string Wrap(std::string_view text, size_t width, size_t indent);

// The result of reading a command line.
struct TReadArgs {
  bool HelpAsked = false;
  std::vector<std::string> Operands;  // in order
};

// Reads `args` (the command's own, its name removed) against `options`, in
// order: each option found calls `set(index, value)`, each operand
// `operand(text)` (when given) and is kept in TReadArgs::Operands. Options
// may come before, between and after the operands. Raises EUsageError
// ("NAME: unknown option X", "NAME: --base needs an ADDRESS", "NAME: --all
// takes no argument", "NAME: unknown input format 'x' (auto, html, warc)"
// for a value outside an option's Values) naming the command.
TReadArgs ReadCommandLine(const TArgs& args, std::string_view command, std::span<const TOptionInfo> options,
                          const std::function<void(size_t index, const std::string& value)>& set,
                          const std::function<void(const std::string& text)>& operand = {});

// The same over a table of TOption: each option found calls its setter on
// `settings`, each operand `operand(settings, text)` when given.
template <class TSettings>
TReadArgs ReadCommandLine(const TArgs& args, std::string_view command,
                          std::span<const TOption<TSettings>> options, TSettings& settings,
                          void (*operand)(TSettings& settings, const std::string& text) = nullptr) {
  std::function<void(const std::string&)> onOperand;
  if (operand) onOperand = [&](const std::string& text) { operand(settings, text); };
  return ReadCommandLine(
      args, command, OptionInfos(options),
      [&](size_t index, const std::string& value) { options[index].Set(settings, value); }, onOperand);
}

// "'csv' (lines, tsv, jsonl)": a wrong value echoed, with the values allowed.
std::string WrongValue(std::string_view value, std::string_view allowed);

}  // namespace QuorvaneCli
