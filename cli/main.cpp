// quorvane-cli: the command-line face of Quorvane's parser and link rules.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "core/platform/Platform.h"

namespace {

// "usage: quorvane-cli <first command's usage>", then one line per command.
void PrintUsage() {
  std::string usage;
  for (const QuorvaneCli::TCommand& command : QuorvaneCli::Commands()) {
    usage += usage.empty() ? "usage: quorvane-cli " : "       quorvane-cli ";
    usage.append(command.Usage);
    usage += '\n';
  }
  std::fputs(usage.c_str(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // Pages, selectors, file names and output are UTF-8 bytes on every system.
  Quorvane::UseBinaryStandardStreams();
  const std::vector<std::string> args = Quorvane::ProgramArguments(argc, argv);
  if (args.size() < 2) {
    PrintUsage();
    return 2;
  }
  const std::string_view name = args[1];
  for (const QuorvaneCli::TCommand& command : QuorvaneCli::Commands()) {
    if (command.Name != name) continue;
    try {
      return command.Run(QuorvaneCli::TArgs(args.begin() + 2, args.end()));
    } catch (const QuorvaneCli::EUsageError& e) {
      QuorvaneCli::WriteError(e);  // what was wrong, then how it is used
      PrintUsage();
      return 2;
    } catch (const std::exception& e) {
      // Errors a user can cause: a parse error, an unreadable file, a failed fetch.
      QuorvaneCli::WriteError(e);
      return 1;
    }
  }
  PrintUsage();
  return 2;
}
