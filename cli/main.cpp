// quorvane-cli: the command-line face of Quorvane's parser and link rules.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "CliIo.h"
#include "Commands.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvane-cli dump [FILE|-]\n"
    "       quorvane-cli select SELECTOR [FILE|-]\n"
    "       quorvane-cli markup [FILE|-]\n"
    "       quorvane-cli text [FILE|-]\n"
    "       quorvane-cli links page|image|script|css [--base ADDRESS] [FILE|-]\n"
    "       quorvane-cli fetch URL\n";

struct TCommand {
  std::string_view Name;
  int (*Run)(const QuorvaneCli::TArgs&);
};

constexpr TCommand kCommands[] = {
    {"dump", QuorvaneCli::RunDump},     {"select", QuorvaneCli::RunSelect},
    {"markup", QuorvaneCli::RunMarkup}, {"text", QuorvaneCli::RunText},
    {"links", QuorvaneCli::RunLinks},   {"fetch", QuorvaneCli::RunFetch},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view name = argv[1];
  for (const TCommand& command : kCommands) {
    if (command.Name != name) continue;
    try {
      return command.Run(QuorvaneCli::TArgs(argv + 2, argv + argc));
    } catch (const QuorvaneCli::EUsageError&) {
      std::fputs(kUsage, stderr);
      return 2;
    } catch (const std::exception& e) {
      // Errors a user can cause: a parse error, an unreadable file, a failed fetch.
      QuorvaneCli::WriteError(e);
      return 1;
    }
  }
  std::fputs(kUsage, stderr);
  return 2;
}
