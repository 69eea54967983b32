#include "FetchOptions.h"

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
  const std::string whole = value.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? std::string() : value.substr(dot + 1);
  const auto digits = [](const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
  };
  const bool wellFormed = !whole.empty() && whole.size() <= 7 && digits(whole) && fraction.size() <= 3 &&
                          digits(fraction) && (dot == std::string::npos || !fraction.empty());
  // 2. Within the limit.
  long long milliseconds = 0;
  if (wellFormed) {
    milliseconds = std::stoll(whole) * 1000;
    if (!fraction.empty()) milliseconds += std::stoll((fraction + "00").substr(0, 3));
  }
  if (!wellFormed || milliseconds > kMaxSeconds * 1000)
    throw EUsageError(std::string(command) + ": --max-time needs a number of seconds from 0 (no limit) to " +
                      std::to_string(kMaxSeconds) + ", not '" + value + "'");
  options.MaxTime = std::chrono::milliseconds(milliseconds);
}

}  // namespace QuorvaneCli
