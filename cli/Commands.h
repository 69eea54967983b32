#pragma once
// The commands of quorvane-cli. Each command's source file adds its command
// to the tool with a namespace-scope TCommandRegistration, so a build that
// leaves a command's file out leaves the command out (the Windows build has no
// links or fetch). The files are compiled into the program itself: in a static
// library nothing would pull them in and their commands would be lost.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvaneCli {

using TArgs = std::vector<std::string>;

// Wrong usage: main prints the usage text and exits with 2.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TCommand {
  std::string_view Name;   // the first argument that picks it
  std::string_view Usage;  // its line of the usage text, after "quorvane-cli "
  // Takes the command's own arguments (the command name removed) and answers
  // the process's exit code.
  int (*Run)(const TArgs& args);
};

// Adds `command` to the tool while the program starts.
class TCommandRegistration {
 public:
  explicit TCommandRegistration(const TCommand& command);
};

// The commands of this build, ordered by name.
const std::vector<TCommand>& Commands();

}  // namespace QuorvaneCli
