#pragma once
// What the commands that fetch (fetch, links) share: their fetch options
// with the command line's deadline, and the option that changes it.

#include <chrono>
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

}  // namespace QuorvaneCli
