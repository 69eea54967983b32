#pragma once
// The commands of quorvane-cli: each is defined in a file of its own
// (DumpCommand.cpp, QueryCommands.cpp, FetchCommand.cpp, LinksCommand.cpp)
// and listed by Commands(), in name order. A build without the core (the
// Windows build of the parser commands) has no fetch and no links.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"

// Whether this build has the core (fetch and links): 1 or 0, set by the build.
#ifndef QUORVANE_CORE
#define QUORVANE_CORE 1
#endif

namespace QuorvaneCli {

struct TCommand {
  TCommandText Text;
  // Takes the command's own arguments (its name removed) and answers the
  // process's exit code. Raises EUsageError for wrong usage, and any other
  // exception for a failure (main prints it and exits with 1).
  int (*Run)(const TArgs& args);
  // The options its help lists, besides --help (in the help's order); null
  // for a command without options.
  std::vector<TOptionInfo> (*Options)() = nullptr;
};

extern const TCommand kDumpCommand;
extern const TCommand kSelectCommand;
extern const TCommand kMarkupCommand;
extern const TCommand kTextCommand;
#if QUORVANE_CORE
extern const TCommand kFetchCommand;
extern const TCommand kLinksCommand;
#endif

// The commands of this build, in name order.
std::span<const TCommand* const> Commands();

// The command named `name`, or nullptr.
const TCommand* FindCommand(std::string_view name);

// The top-level help: the usage line, every command's usage and summary, the options.
std::string ProgramHelp();

// What the top-level help says of the program, in one paragraph.
extern const std::string_view kProgramDescription;

// The options of the program itself (--help, --version), and its pseudo-command
// "help [COMMAND]", which shows the help of the program or of COMMAND.
std::span<const TOptionInfo> ProgramOptions();
extern const TCommandText kHelpCommandText;

// The top-level usage, for a usage error outside any command.
std::string ProgramUsage();

// Prints the help of `command` with `options` on standard output; answers 0.
int PrintHelp(const TCommandText& command, std::span<const TOptionInfo> options);

}  // namespace QuorvaneCli
