#include "Commands.h"

#include <algorithm>

namespace QuorvaneCli {

namespace {

// Made on first use: the registrations run while the program starts, in no
// set order between files.
std::vector<TCommand>& Registry() {
  static std::vector<TCommand> commands;
  return commands;
}

}  // namespace

TCommandRegistration::TCommandRegistration(const TCommand& command) {
  std::vector<TCommand>& commands = Registry();
  const auto place = std::upper_bound(commands.begin(), commands.end(), command.Name,
                                      [](std::string_view name, const TCommand& c) { return name < c.Name; });
  commands.insert(place, command);
}

const std::vector<TCommand>& Commands() { return Registry(); }

}  // namespace QuorvaneCli
