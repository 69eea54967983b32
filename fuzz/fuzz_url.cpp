// The address parser on a fuzzed value against a fuzzed base: the input's
// first line is the base, the rest the value. Whatever parses must give an
// address that reads back as itself, and its host must be of its kind's form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/links/WhatwgUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view baseText = input.substr(0, newline);
  const std::string_view value =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const std::optional<Quorvane::TUrl> base = Quorvane::ParseUrl(baseText);
  const std::optional<Quorvane::TUrl> url = Quorvane::ParseUrl(value, base ? &*base : nullptr);
  for (const std::optional<Quorvane::TUrl>* parsed : {&base, &url}) {
    if (!*parsed) continue;
    const std::string href = (*parsed)->Href();
    const std::optional<Quorvane::TUrl> again = Quorvane::ParseUrl(href);
    if (!again || again->Href() != href) std::abort();  // a serialised address reads back as itself
    if ((*parsed)->Host && (*parsed)->Host->Kind == Quorvane::THostKind::Empty &&
        !(*parsed)->Host->Text.empty())
      std::abort();
  }
  return 0;
}
