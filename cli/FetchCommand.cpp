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
#include "core/fetch/PageFetch.h"
#include "core/text/Charset.h"

namespace QuorvaneCli {

namespace {

struct TFetchArgs {
  Quorvane::TFetchOptions Fetch = CliFetchOptions();
  std::optional<std::string> PasswordFile;
  bool AllowHttpErrors = false;
};

const TOption<TFetchArgs> kFetchOptions[] = {
    {kMaxTimeOption, [](TFetchArgs& a, const std::string& value) { SetMaxTime(a.Fetch, "fetch", value); }},
    {kMaxRedirsOption,
     [](TFetchArgs& a, const std::string& value) { SetMaxRedirects(a.Fetch, "fetch", value); }},
    {kHeaderOption, [](TFetchArgs& a, const std::string& value) { AddHeader(a.Fetch, "fetch", value); }},
    {kCookieOption, [](TFetchArgs& a, const std::string& value) { AddCookies(a.Fetch, "fetch", value); }},
    {kUserOption, [](TFetchArgs& a, const std::string& value) { SetUser(a.Fetch, "fetch", value); }},
    {kPasswordFileOption, [](TFetchArgs& a, const std::string& value) { a.PasswordFile = value; }},
    {{"--allow-http-errors", "", "",
      "write the body of a response whose HTTP status is outside 2xx too (an error page), and exit 0"},
     [](TFetchArgs& a, const std::string&) { a.AllowHttpErrors = true; }},
};

}  // namespace

// 1. Read the command line; --help prints the options.
//    The password of --password-file is read then.
// 2. A refused address (empty, or failing the address check): its message,
//    raised like every error of a command (main prints it, exit 1).
// 3. Fetch it by the fetch command's rules, within --max-time; a failed
//    fetch raises EFetchError. The request carries the header lines,
//    cookies and credentials of the command line.
// 4. A status outside 2xx fails with "HTTP status N", as a fetched input of
//    links does, unless --allow-http-errors: an error page is no page, and a
//    pipe into links would list its links.
// 5. Write the body, decoded by its Content-Type's charset.
int RunFetch(const TArgs& args) {
  TFetchArgs read;
  const TReadArgs command = ReadCommandLine<TFetchArgs>(args, "fetch", kFetchOptions, read);
  if (command.HelpAsked) return PrintHelp(kFetchCommand.Text, OptionInfos<TFetchArgs>(kFetchOptions));
  if (command.Operands.size() != 1) throw EUsageError("fetch: one address (URL)");
  if (read.PasswordFile) ReadPasswordFile(read.Fetch, "fetch", *read.PasswordFile);
  const std::u16string address = Base::Utf8ToUtf16(command.Operands.front());
  if (const auto refusal = Quorvane::AddressRefusal(address))
    throw std::runtime_error(Base::Utf16ToUtf8(*refusal));
  const Quorvane::TFetchedBody body = Quorvane::FetchBody(address, read.Fetch);
  if (!body.Succeeded() && !read.AllowHttpErrors)
    throw std::runtime_error("HTTP status " + std::to_string(body.Status) +
                             " (--allow-http-errors writes the body)");
  WriteUtf8(stdout, Quorvane::DecodeBody(body.Bytes, body.Charset));
  FinishOutput();
  return 0;
}

const TOperandInfo kFetchOperand[] = {{"URL"}};

const TCommand kFetchCommand{
    {"fetch", "[options] URL", "downloads a page as the window does and prints its body as UTF-8",
     "Downloads URL (http:// or https://) as the window's fetch button does: the same address check and "
     "messages, a random browser identity, two redirects at most (--max-redirs), the body decoded by the "
     "charset of its Content-Type. The body goes to standard output as UTF-8, exactly as received. A "
     "response whose HTTP status is "
     "outside 2xx fails (exit 1, \"HTTP status 404\" on standard error), unless --allow-http-errors.\n\n"
     "A proxy is used as curl uses it: http_proxy for http:// addresses, https_proxy (or HTTPS_PROXY) for "
     "https://, all_proxy (or ALL_PROXY) when those are unset; no_proxy (or NO_PROXY) lists the hosts and "
     "domains reached directly (* for all).",
     kFetchOperand},
    RunFetch,
    [] { return OptionInfos<TFetchArgs>(kFetchOptions); }};

}  // namespace QuorvaneCli
