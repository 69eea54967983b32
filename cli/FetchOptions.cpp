/*
 * Turns the values of the shared fetch options into fields of a TFetchOptions. Each setter checks
 * its value before it stores anything, so a refused value raises EUsageError and leaves the
 * options as they were. The setters run while the command line is read; ReadPasswordFile must run
 * after them, since it completes the credentials that SetUser stored, wherever --user stood. The
 * TOptionInfo constants are the help entries a command pairs with these setters in its table.
 */
#include "FetchOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/batch/NameText.h"
#include "core/fetch/RequestFields.h"

namespace QuorvaneCli {

namespace {

// The largest SECONDS taken: about eleven days, so that the milliseconds fit
// in curl's 32-bit long on every system.
constexpr long long kMaxSeconds = 1000000;

}  // namespace

Quorvane::TFetchOptions CliFetchOptions() {
  Quorvane::TFetchOptions options;
  options.MaxTime = kDefaultMaxTime;
  return options;
}

const TOptionInfo kMaxTimeOption{
    "--max-time", "", "SECONDS",
    "end each fetch that has not ended after SECONDS (decimals allowed; default 60; 0: no limit), however "
    "steadily its data comes, with a message on standard error"};

void SetMaxTime(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value) {
  // 1. Digits, then at most one "." and up to three more digits.
  const size_t dot = value.find('.');
  // Without a dot, find answers npos and substr takes the whole value.
  const std::string whole = value.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? std::string() : value.substr(dot + 1);
  // True for an empty text too, so the check below tests for emptiness separately.
  const auto digits = [](const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
  };
  // The lengths are limited before stoll is called, so it can neither overflow nor throw. Seven
  // digits are enough for kMaxSeconds. "5." and ".5" are refused, and so are signs and blanks.
  const bool wellFormed = !whole.empty() && whole.size() <= 7 && digits(whole) && fraction.size() <= 3 &&
                          digits(fraction) && (dot == std::string::npos || !fraction.empty());
  // 2. Within the limit.
  long long milliseconds = 0;
  if (wellFormed) {
    milliseconds = std::stoll(whole) * 1000;
    // Pads the fraction to three digits so that it counts milliseconds: for "1.5", "5" becomes
    // "500" and the sum is 1500; "25" becomes "250".
    if (!fraction.empty()) milliseconds += std::stoll((fraction + "00").substr(0, 3));
  }
  // Compared in milliseconds, so that the fraction counts as well: 1000000 passes and 1000000.001
  // does not.
  if (!wellFormed || milliseconds > kMaxSeconds * 1000)
    throw EUsageError(std::string(command) + ": --max-time needs a number of seconds from 0 (no limit) to " +
                      std::to_string(kMaxSeconds) + ", not '" + value + "'");
  options.MaxTime = std::chrono::milliseconds(milliseconds);
}

const TOptionInfo kMaxRedirsOption{
    "--max-redirs", "", "N",
    "follow at most N redirects (0 to 50; default 2, as the window does); one more is an error"};

const TOptionInfo kHeaderOption{
    "--header", "", "HEADER",
    "send the header line HEADER ('Name: value'; repeatable) with each request, in place of the fetch's own "
    "line of that name ('User-Agent: x'; 'Name:' alone leaves it out); a Cookie or Authorization line is not "
    "sent on to another host a redirect leads to"};

const TOptionInfo kCookieOption{
    "--cookie", "", "COOKIES",
    "send the cookies COOKIES ('a=b; c=d'; repeatable) to the address's host, not to another host a redirect "
    "leads to; cookies the server sets during the fetch are sent back as well"};

const TOptionInfo kUserOption{
    "--user", "", "NAME[:PASSWORD]",
    "authenticate as NAME (HTTP Basic authentication) to the address's host only; the password after the "
    "first colon, else from --password-file, else empty; a password is never shown"};

const TOptionInfo kPasswordFileOption{
    "--password-file",
    "",
    "FILE",
    "the password of --user: the first line of FILE (- for standard input), which keeps it off the command "
    "line and out of the process list",
    {},
    TArgumentKind::File};

void SetMaxRedirects(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value) {
  // At most two digits, so stoi cannot throw and gives 99 at most; the limit is tested after that.
  const bool digits =
      !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stoi(value) > kMostRedirects)
    throw EUsageError(std::string(command) + ": --max-redirs needs a number from 0 to " +
                      std::to_string(kMostRedirects));
  options.MaxRedirects = std::stoi(value);
}

void AddHeader(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value) {
  if (const auto fault = Quorvane::HeaderLineFault(value))
    throw EUsageError(std::string(command) + ": --header: " + *fault);
  options.Headers.push_back(value);
}

void AddCookies(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value) {
  if (const auto fault = Quorvane::CookieFault(value))
    throw EUsageError(std::string(command) + ": --cookie: " + *fault);
  // Separators at the end are dropped so that joining does not double them: "a=b; " and then "c=d"
  // give "a=b; c=d". If nothing is left, no separator is added either.
  std::string_view cookies = value;
  while (!cookies.empty() && (cookies.back() == ';' || cookies.back() == ' ')) cookies.remove_suffix(1);
  if (!options.Cookies.empty() && !cookies.empty()) options.Cookies += "; ";
  options.Cookies += cookies;
}

void SetUser(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value) {
  const std::size_t colon = value.find(':');
  // Only the first colon divides: "me:x:y" is the name "me" with the password "x:y". "me" and
  // "me:" both leave the password empty, which ReadPasswordFile takes as none given. A second
  // --user replaces the first.
  Quorvane::TCredentials credentials{value.substr(0, colon),
                                     colon == std::string::npos ? std::string() : value.substr(colon + 1)};
  if (const auto fault = Quorvane::CredentialsFault(credentials))
    throw EUsageError(std::string(command) + ": --user: " + *fault);
  options.Credentials = std::move(credentials);
}

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose gets no null here.
struct TFileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// 1. --user must be there, without a password of its own.
// 2. Open FILE (or take standard input).
// 3. Read up to the first line end, at most kMaxPasswordBytes (a CR before
//    the LF is the line end's too).
void ReadPasswordFile(Quorvane::TFetchOptions& options, std::string_view command, const std::string& file) {
  const std::string prefix(std::string(command) + ": ");
  if (!options.Credentials) throw EUsageError(prefix + "--password-file needs --user NAME");
  if (!options.Credentials->Password.empty())
    throw EUsageError(prefix + "the password comes either after NAME: in --user or from --password-file");
  // For the messages only; fopen gets the name as it was given.
  const std::string shown = file == "-" ? "standard input" : Quorvane::EscapeFileName(file);
  // Owns just a file opened here, and closes it on every throw below. Standard input stays outside
  // it and is left open.
  std::unique_ptr<std::FILE, TFileClose> opened;
  std::FILE* in = stdin;
  if (file != "-") {
    opened.reset(std::fopen(file.c_str(), "rb"));
    if (!opened)
      throw std::runtime_error(prefix + "cannot read the password file " + shown + ": " +
                               std::strerror(errno));
    in = opened.get();
  }
  std::string password;
  for (;;) {
    // An int, because a char could not tell EOF from a byte 0xFF.
    const int c = std::fgetc(in);
    if (c == EOF) {
      // EOF also stands for a read error, and ferror tells the two apart. A plain end is fine: the
      // last line needs no line end, and an empty file gives an empty password.
      if (std::ferror(in))
        throw std::runtime_error(prefix + "cannot read the password file " + shown + ": " +
                                 std::strerror(errno));
      break;
    }
    if (c == '\n') break;
    // Keeps an endless line from filling memory. One byte beyond the limit is let in, as it may be
    // the CR of the line end: 4096 bytes, CR and LF pass.
    if (password.size() == kMaxPasswordBytes + 1)
      throw std::runtime_error(prefix + "the password file " + shown + " holds a line longer than " +
                               std::to_string(kMaxPasswordBytes) + " bytes");
    password += static_cast<char>(c);
  }
  if (!password.empty() && password.back() == '\r') password.pop_back();
  // Catches the line of 4097 bytes whose last byte was not a CR.
  if (password.size() > kMaxPasswordBytes)
    throw std::runtime_error(prefix + "the password file " + shown + " holds a line longer than " +
                             std::to_string(kMaxPasswordBytes) + " bytes");
  options.Credentials->Password = std::move(password);
  // Checked again, since SetUser saw these credentials with an empty password.
  if (const auto fault = Quorvane::CredentialsFault(*options.Credentials))
    throw std::runtime_error(prefix + "the password file " + shown + ": " + *fault);
}

}  // namespace QuorvaneCli
