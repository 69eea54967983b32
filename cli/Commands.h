#pragma once
// The commands of quorvane-cli. Each takes its own arguments (the command
// name removed) and answers the process's exit code.

#include <stdexcept>
#include <string>
#include <vector>

namespace QuorvaneCli {

using TArgs = std::vector<std::string>;

// Wrong usage: main prints the usage text and exits with 2.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int RunDump(const TArgs& args);    // dump [FILE|-]
int RunSelect(const TArgs& args);  // select SELECTOR [FILE|-]
int RunMarkup(const TArgs& args);  // markup [FILE|-]
int RunText(const TArgs& args);    // text [FILE|-]
int RunLinks(const TArgs& args);   // links KIND [--base ADDRESS] [FILE|-]
int RunFetch(const TArgs& args);   // fetch URL

}  // namespace QuorvaneCli
