// quorvane-cli fetch URL: the fetch button without the window. The address
// gets the same check and the same messages; the body goes to standard output
// as UTF-8, exactly as received (no line break added).

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "FetchOptions.h"
#include "base/Utf8.h"
#include "core/fetch/FetchRules.h"

namespace QuorvaneCli {

namespace {

struct TFetchArgs {
  Quorvane::TFetchOptions Fetch = CliFetchOptions();
  std::optional<std::string> PasswordFile;
};

const TOption<TFetchArgs> kFetchOptions[] = {
    {kMaxTimeOption, [](TFetchArgs& a, const std::string& value) { SetMaxTime(a.Fetch, "fetch", value); }},
    {kMaxRedirsOption,
     [](TFetchArgs& a, const std::string& value) { SetMaxRedirects(a.Fetch, "fetch", value); }},
    {kHeaderOption, [](TFetchArgs& a, const std::string& value) { AddHeader(a.Fetch, "fetch", value); }},
    {kCookieOption, [](TFetchArgs& a, const std::string& value) { AddCookies(a.Fetch, "fetch", value); }},
    {kUserOption, [](TFetchArgs& a, const std::string& value) { SetUser(a.Fetch, "fetch", value); }},
    {kPasswordFileOption, [](TFetchArgs& a, const std::string& value) { a.PasswordFile = value; }},
};

}  // namespace

// 1. Read the command line; --help prints the options.
//    The password of --password-file is read then.
// 2. A refused address (empty, or failing the address check): its message,
//    raised like every error of a command (main prints it, exit 1).
// 3. Fetch it by the fetch command's rules, within --max-time, and write
//    the body; a failed fetch raises EFetchError. The request carries the
//    header lines, cookies and credentials of the command line.
int RunFetch(const TArgs& args) {
  TFetchArgs read;
  const TReadArgs command = ReadCommandLine<TFetchArgs>(args, "fetch", kFetchOptions, read);
  if (command.HelpAsked) return PrintHelp(kFetchCommand.Text, OptionInfos<TFetchArgs>(kFetchOptions));
  if (command.Operands.size() != 1) throw EUsageError("fetch: one address (URL)");
  if (read.PasswordFile) ReadPasswordFile(read.Fetch, "fetch", *read.PasswordFile);
  const std::u16string address = Base::Utf8ToUtf16(command.Operands.front());
  if (const auto refusal = Quorvane::AddressRefusal(address))
    throw std::runtime_error(Base::Utf16ToUtf8(*refusal));
  WriteUtf8(stdout, Quorvane::FetchAddress(address, read.Fetch));
  FinishOutput();
  return 0;
}

const TOperandInfo kFetchOperand[] = {{"URL"}};

const TCommand kFetchCommand{
    {"fetch", "[options] URL", "downloads a page as the window does and prints its body as UTF-8",
     "Downloads URL (http:// or https://) as the window's fetch button does: the same address check and "
     "messages, a random browser identity, two redirects at most (--max-redirs), the body decoded by the "
     "charset of its Content-Type. The body goes to standard output as UTF-8, exactly as received.\n\n"
     "A proxy is used as curl uses it: http_proxy for http:// addresses, https_proxy (or HTTPS_PROXY) for "
     "https://, all_proxy (or ALL_PROXY) when those are unset; no_proxy (or NO_PROXY) lists the hosts and "
     "domains reached directly (* for all).",
     kFetchOperand},
    RunFetch,
    [] { return OptionInfos<TFetchArgs>(kFetchOptions); }};

}  // namespace QuorvaneCli
