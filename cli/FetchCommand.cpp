// quorvane-cli fetch URL: the fetch button without the window. The address
// gets the same check and the same messages; the body goes to standard output
// as UTF-8, exactly as received (no line break added).

#include <stdexcept>
#include <string>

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
  if (args.size() != 1) throw EUsageError("fetch takes one address");
  const std::u16string address = HtmlTree::Utf8ToUtf16(args[0]);
  if (const auto refusal = Quorvane::AddressRefusal(address))
    throw std::runtime_error(HtmlTree::Utf16ToUtf8(*refusal));
  WriteUtf8(stdout, Quorvane::FetchAddress(address));
  FinishOutput();
  return 0;
}

const TCommandRegistration kFetchCommand({"fetch", "fetch URL", RunFetch});

}  // namespace QuorvaneCli
