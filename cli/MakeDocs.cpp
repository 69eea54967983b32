// quorvane-cli-docs: writes quorvane-cli's man page and its bash and zsh
// completion from the program's own tables (CommandDocs.h). Run by the build:
//
//   quorvane-cli-docs --version V --date YYYY-MM-DD --man-template IN
//                     --man OUT --bash OUT --zsh OUT
//
// Exits with 2 for wrong usage and 1 when a file cannot be read or written.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "CommandDocs.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* name : {"--version", "--date", "--man-template", "--man", "--bash", "--zsh"})
    if (argc % 2 == 0 || !args.contains(name)) {
      std::fprintf(stderr,
                   "usage: quorvane-cli-docs --version V --date D --man-template IN --man OUT --bash OUT "
                   "--zsh OUT\n");
      return 2;
    }
  std::ifstream in(args["--man-template"], std::ios::binary);
  const std::string manTemplate{std::istreambuf_iterator<char>(in), {}};
  if (!in && !in.eof()) {
    std::fprintf(stderr, "quorvane-cli-docs: cannot read %s\n", args["--man-template"].c_str());
    return 1;
  }
  const std::pair<std::string, std::string> files[] = {
      {args["--man"], QuorvaneCli::ManPage(manTemplate, args["--version"], args["--date"])},
      {args["--bash"], QuorvaneCli::BashCompletion()},
      {args["--zsh"], QuorvaneCli::ZshCompletion()},
  };
  for (const auto& [path, text] : files)
    if (!WriteFile(path, text)) {
      std::fprintf(stderr, "quorvane-cli-docs: cannot write %s\n", path.c_str());
      return 1;
    }
  return 0;
}
