// links KIND [--base ADDRESS] [FILE|-]: the link box's lines for one link
// command, each followed by a line feed, as UTF-8.

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "CliIo.h"
#include "Commands.h"
#include "HtmlTree.h"
#include "LinkRules.h"

namespace QuorvaneCli {

// 1. Read KIND, then --base ADDRESS and at most one FILE, in any order.
// 2. Read the input (FILE or standard input) and parse it as UTF-8.
// 3. Run the link command with ADDRESS as the address box's text.
// 4. Write every line and its line feed in one write.
int RunLinks(const TArgs& args) {
  if (args.empty()) throw EUsageError("links: KIND missing");
  const std::optional<Quorvane::TLinkKind> kind = Quorvane::LinkKindFromName(args[0]);
  if (!kind) throw EUsageError("links: unknown KIND");

  std::u16string address;
  std::optional<std::string> path;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--base") {
      if (i + 1 >= args.size()) throw EUsageError("links: --base needs an ADDRESS");
      address = HtmlTree::Utf8ToUtf16(args[++i]);
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      throw EUsageError("links: unknown option");
    } else if (path) {
      throw EUsageError("links: more than one FILE");
    } else {
      path = arg;
    }
  }

  Quorvane::TLinkList box;
  Quorvane::ListLinks(*kind, HtmlTree::ParseHtmlUtf8(ReadInput(path.value_or(std::string()))), address, box);
  const std::vector<std::u16string> lines = box.TakeLines();

  std::u16string text;
  size_t size = 0;
  for (const std::u16string& line : lines) size += line.size() + 1;
  text.reserve(size);
  for (const std::u16string& line : lines) {
    text += line;
    text += u'\n';
  }
  WriteUtf8(stdout, text);
  FinishOutput();
  return 0;
}

const TCommandRegistration kLinksCommand({"links", "links page|image|script|css [--base ADDRESS] [FILE|-]",
                                          RunLinks});

}  // namespace QuorvaneCli
