#pragma once
// The link rules: how the window turns one attribute value into the link it
// lists, joined to the address box's text by fixed text rules. The rules of
// each kind are data (TLinkParams, LinkKinds.h). They are plain text
// operations, not URL resolution. Every text is UTF-16; every comparison of
// the rules is exact (case-sensitive).

#include <string>
#include <string_view>

#include "LinkKinds.h"

namespace Quorvane {

// Turns one attribute value into the text the command would list:
//   1. join it to `address` by the command's join rule;
//   2. apply the slash repairs in order;
//   3. apply the removals in order.
// Each repair and each removal is one left-to-right pass over the
// non-overlapping occurrences; the text it writes is not searched again.
// The address is used as given (no trimming, no slash added or removed).
std::u16string ApplyLinkRules(const TLinkParams& params, std::u16string_view value,
                              std::u16string_view address);

// Whether `link` (a result of ApplyLinkRules) may be listed: it contains the
// command's required text, when the command names one.
bool HasRequiredText(const TLinkParams& params, std::u16string_view link);

}  // namespace Quorvane
