// quorvane-cli: the command-line face of Quorvane's parser and link rules.
//
// 1. No arguments: the usage on standard error, exit 2.
// 2. "--help", "-h" or "help": the help on standard output, exit 0
//    ("help COMMAND": that command's help); "--version": the version.
// 3. Otherwise the first argument names the command, which gets the rest.
//    Wrong usage: what was wrong and the command's usage on standard error,
//    exit 2. Any other error (a parse error, an unreadable file, a failed
//    fetch): its message on standard error, exit 1.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "core/Version.h"
#include "core/platform/ConsoleProgram.h"

namespace {

using QuorvaneCli::TCommand;

int Print(std::FILE* stream, const std::string& text, int exitCode) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return exitCode;
}

int UsageError(const std::string& message, const std::string& usage) {
  return Print(stderr, message + "\n" + usage, 2);
}

int RunProgram(const std::vector<std::string>& args) {
  if (args.size() < 2) return Print(stderr, QuorvaneCli::ProgramUsage(), 2);
  const std::string_view name = args[1];
  if (name == "--help" || name == "-h" || name == "help") {
    if (args.size() > 2 && name == "help" && args[2] != "--help" && args[2] != "-h") {
      if (const TCommand* command = QuorvaneCli::FindCommand(args[2])) return command->Run({"--help"});
      return UsageError("unknown command '" + args[2] + "'", QuorvaneCli::ProgramUsage());
    }
    Print(stdout, QuorvaneCli::ProgramHelp(), 0);
    QuorvaneCli::FinishOutput();
    return 0;
  }
  if (name == "--version") {
    Print(stdout, "quorvane-cli " + Quorvane::VersionText() + "\n", 0);
    QuorvaneCli::FinishOutput();
    return 0;
  }
  const TCommand* command = QuorvaneCli::FindCommand(name);
  if (!command) {
    const std::string what = name.starts_with("-") ? "unknown option '" : "unknown command '";
    return UsageError(what + std::string(name) + "'", QuorvaneCli::ProgramUsage());
  }
  try {
    return command->Run(QuorvaneCli::TArgs(args.begin() + 2, args.end()));
  } catch (const QuorvaneCli::EUsageError& e) {
    return UsageError(e.what(), QuorvaneCli::UsageLine(command->Text) + "(quorvane-cli " +
                                    std::string(command->Text.Name) + " --help: the options)\n");
  } catch (const std::exception& e) {
    QuorvaneCli::WriteError(e);
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Pages, selectors, file names and output are UTF-8 bytes on every system.
  Quorvane::UseBinaryStandardStreams();
  try {
    return RunProgram(Quorvane::ProgramArguments(argc, argv));
  } catch (const std::exception& e) {  // the help or version could not be written
    QuorvaneCli::WriteError(e);
    return 1;
  }
}
