#pragma once
// A host's domain in the ASCII form that browsers look up: UTS #46 ToASCII
// (non-transitional: "ß" stays "ß" and becomes "xn--zca"; the joiner and bidi
// checks on; no hyphen rules, no length limits, no STD3 rules), then no byte
// that a domain may not hold (ForbiddenHostBytes.h).

#include <optional>
#include <string>
#include <string_view>

namespace Quorvane {

// The ASCII form of `domain` (UTF-8, valid, percent-decoded), or nothing
// when it has none. A domain in ASCII without a label beginning "xn--" is
// only lower-cased; any other goes through ICU's UTS #46 (IcuLibrary.h),
// which raises ELibraryError when it cannot be loaded.
std::optional<std::string> DomainToAscii(std::string_view domain);

}  // namespace Quorvane
