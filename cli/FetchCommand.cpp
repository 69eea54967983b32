// quorvane-cli fetch URL: the fetch button without the window. The address
// gets the same check and the same messages; the body goes to standard output
// as UTF-8, exactly as received (no line break added).

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "core/fetch/FetchRules.h"
#include "htmlparser/Utf8.h"

namespace QuorvaneCli {

// 1. A refused address (empty, or failing the address check): its message,
//    raised like every error of a command (main prints it, exit 1).
// 2. Fetch it by the fetch command's rules and write the body; a failed
//    fetch raises EFetchError.
int RunFetch(const TArgs& args) {
  const std::optional<std::vector<std::string>> addresses = ReadOperands(args, kFetchCommand.Text);
  if (!addresses) return 0;
  if (addresses->size() != 1) throw EUsageError("fetch: one address (URL)");
  const std::u16string address = HtmlTree::Utf8ToUtf16(addresses->front());
  if (const auto refusal = Quorvane::AddressRefusal(address))
    throw std::runtime_error(HtmlTree::Utf16ToUtf8(*refusal));
  WriteUtf8(stdout, Quorvane::FetchAddress(address));
  FinishOutput();
  return 0;
}

const TCommand kFetchCommand{
    {"fetch", "URL", "downloads a page as the window does and prints its body as UTF-8",
     "Downloads URL (http:// or https://) as the window's fetch button does: the same address check and "
     "messages, a random browser identity, two redirects at most, the body decoded by the charset of its "
     "Content-Type. The body goes to standard output as UTF-8, exactly as received."},
    RunFetch};

}  // namespace QuorvaneCli
