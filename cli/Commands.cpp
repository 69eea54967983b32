/*
 * Keeps the one table of this build's commands and derives the lookup by name, the usage text and
 * the top-level help from it, so that a command listed there appears in all three. Nothing here
 * runs a command; a caller finds it and calls its Run. The help pseudo-command is not in the
 * table, so ProgramHelp adds its lines separately.
 */
#include "Commands.h"

#include <array>
#include <cstdio>

#include "CliIo.h"

namespace QuorvaneCli {

namespace {

// Holds addresses, not copies, as the commands are defined in files of their own. Usage and help
// print the entries in the order they have here.
const auto kCommands = std::to_array<const TCommand*>({
  &kDumpCommand,
#if QUORVANE_CORE
      &kFetchCommand, &kLinksCommand,
#endif
      &kMarkupCommand, &kSelectCommand, &kTextCommand,
});

}  // namespace

std::span<const TCommand* const> Commands() { return kCommands; }

const TCommand* FindCommand(std::string_view name) {
  for (const TCommand* command : kCommands)
    if (command->Text.Name == name) return command;
  return nullptr;
}

std::string ProgramUsage() {
  std::string usage;
  for (const TCommand* command : kCommands) {
    usage += usage.empty() ? "usage: " : "       ";
    // Cuts off the length of "usage: ", since the loop has already put that word, or seven spaces
    // to align with it, in front.
    usage += UsageLine(command->Text).substr(std::string_view("usage: ").size());
  }
  usage += "       quorvane-cli --help | --version\n";
  return usage;
}

const std::string_view kProgramDescription =
    "Quorvane's command line: the links of web pages, saved or fetched, by the window's rules or for batch "
    "work, and the parser's tree, queries and renderings.";

namespace {

const TOptionInfo kProgramOptions[] = {
    {"--help", "-h", "", "this text"},
    {"--version", "", "", "the program's version"},
};

const TOperandInfo kHelpOperand[] = {{"COMMAND", {}, TArgumentKind::Command}};

}  // namespace

std::span<const TOptionInfo> ProgramOptions() { return kProgramOptions; }

const TCommandText kHelpCommandText{"help", "[COMMAND]", "this text, or the help of COMMAND",
                                    "Shows the program's help, or with COMMAND that command's help "
                                    "(as quorvane-cli COMMAND --help does).",
                                    kHelpOperand};

std::string ProgramHelp() {
  std::string help = "usage: quorvane-cli COMMAND [ARGUMENT...]\n\n";
  help += Wrap(kProgramDescription, 80, 0);
  help += "\n\ncommands:\n";
  for (const TCommand* command : kCommands) {
    std::string line = "  " + std::string(command->Text.Name) + " " + std::string(command->Text.Synopsis);
    help += line + "\n";
    help += "      " + Wrap(command->Text.Summary, 80, 6) + "\n";
  }
  help += "  " + std::string(kHelpCommandText.Name) + " " + std::string(kHelpCommandText.Synopsis) + "\n";
  help += "      " + Wrap(kHelpCommandText.Summary, 80, 6) + "\n";
  help += "\n'quorvane-cli COMMAND --help' shows a command's options.\n";
  help += "\noptions:\n";
  for (const TOptionInfo& option : kProgramOptions) {
    std::string line = "  " + std::string(option.Short.empty() ? "" : std::string(option.Short) + ", ") +
                       std::string(option.Long);
    // Pads to 24 characters so that the help texts line up. resize would also cut a longer line,
    // so the names must stay shorter; "  -h, --help" takes 12.
    line.resize(24, ' ');
    help += line + std::string(option.Help) + "\n";
  }
  return help;
}

int PrintHelp(const TCommandText& command, std::span<const TOptionInfo> options) {
  const std::string help = HelpText(command, options);
  std::fwrite(help.data(), 1, help.size(), stdout);
  FinishOutput();
  return 0;
}

}  // namespace QuorvaneCli
