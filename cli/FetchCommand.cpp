// quorvane-cli fetch URL: the fetch button without the window. The address
// gets the same check and the same messages; the body goes to standard output
// as UTF-8, exactly as received (no line break added).

#include <cstdio>
#include <string>

#include "CliIo.h"
#include "Commands.h"
#include "PageFetch.h"
#include "Settings.h"
#include "UrlCheck.h"
#include "Utf8.h"

namespace QuorvaneCli {

namespace {

// The fetch button's redirect limit.
constexpr int kMaxRedirects = 2;

int Refuse(std::u16string_view message) {
  WriteUtf8(stderr, message);
  std::fputc('\n', stderr);
  return 1;
}

}  // namespace

// 1. An empty address: "空空如也", exit 1.
// 2. An address that fails the check: the invalid-address text, exit 1.
// 3. Fetch with the limit 2 and write the body; a failed fetch raises
//    EFetchError, which main prints on standard error with exit 1.
int RunFetch(const TArgs& args) {
  if (args.size() != 1) throw EUsageError("fetch takes one address");
  const std::u16string address = HtmlTree::Utf8ToUtf16(args[0]);
  if (address.empty()) return Refuse(u"空空如也");
  if (!Quorvane::IsValidUrl(address))
    return Refuse(std::u16string(u"请输入正确的URL链接. 如: ") + Quorvane::Settings::kExampleAddress + u" ");
  const std::u16string body = Quorvane::FetchPage(address, kMaxRedirects);
  WriteUtf8(stdout, body);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

const TCommandRegistration kFetchCommand({"fetch", "fetch URL", RunFetch});

}  // namespace QuorvaneCli
