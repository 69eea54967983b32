#pragma once
// The address check of the fetch command.

#include <string_view>

namespace Quorvane {

// True when `address` begins with "http://" or "https://" (lower case)
// followed by at least three characters, none of them a line break.
bool IsValidUrl(std::u16string_view address);

}  // namespace Quorvane
