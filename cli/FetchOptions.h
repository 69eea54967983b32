#pragma once
// What the commands that fetch (fetch, links) share: their fetch options
// with the command line's deadline, and the options that change them
// (--max-time, --max-redirs, --header, --cookie, --user, --password-file).
// Each command lists them in its own table, with these help entries and setters.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "CommandLine.h"
#include "core/fetch/PageFetch.h"

namespace QuorvaneCli {

// How long one fetch of the command line may take at most, unless
// --max-time says otherwise (the window has no such limit).
inline constexpr std::chrono::seconds kDefaultMaxTime{60};

// The fetch options a command starts from: the default deadline.
Quorvane::TFetchOptions CliFetchOptions();

// What the help says of --max-time SECONDS.
extern const TOptionInfo kMaxTimeOption;

// Reads the SECONDS of --max-time (a number of seconds, with up to three
// decimals; 0: no deadline) into `options`. Raises EUsageError naming
// `command` for any other value.
void SetMaxTime(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value);

// The most --max-redirs allows.
inline constexpr int kMostRedirects = 50;

// The help entries of --max-redirs N, --header HEADER, --cookie COOKIES,
// --user NAME[:PASSWORD] and --password-file FILE.
extern const TOptionInfo kMaxRedirsOption;
extern const TOptionInfo kHeaderOption;
extern const TOptionInfo kCookieOption;
extern const TOptionInfo kUserOption;
extern const TOptionInfo kPasswordFileOption;

// The setters of those options. Each raises EUsageError naming `command`
// for a wrong value, and never shows the value (it may be a secret): N from
// 0 to kMostRedirects; a header line "Name: value" (one more each time); the
// cookies "a=b; c=d" (joined to those of an earlier --cookie); NAME, and the
// password after its first colon.
void SetMaxRedirects(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value);
void AddHeader(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value);
void AddCookies(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value);
void SetUser(Quorvane::TFetchOptions& options, std::string_view command, const std::string& value);

// The longest password --password-file reads, in bytes.
inline constexpr std::size_t kMaxPasswordBytes = 4096;

// Once the whole command line is read: the password of --password-file FILE
// (its first line, without the line end; - for standard input) into the
// credentials of --user. Raises EUsageError naming `command` without --user,
// or when --user gave a password too; std::runtime_error when FILE cannot be
// read or its first line is longer than kMaxPasswordBytes.
void ReadPasswordFile(Quorvane::TFetchOptions& options, std::string_view command, const std::string& file);

}  // namespace QuorvaneCli
