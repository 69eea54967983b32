#pragma once
// The link commands: list the page, image, script or style-sheet links of an
// HTML text, joined to the address box's text by fixed text rules.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane {

enum class TLinkKind { Page, Image, Script, Css };

// "page", "image", "script" or "css".
std::optional<TLinkKind> LinkKindFromName(std::string_view name);

// Parses `source`, selects the elements of `kind`, reads their link attribute,
// joins, repairs and filters each value, and answers the link box's lines:
// each line once (letter case ignored by the user's locale), in order of first
// appearance. Raises HtmlTree::Exception when the source does not parse.
std::vector<std::u16string> ExtractLinks(TLinkKind kind, std::u16string_view source,
                                         std::u16string_view address);

}  // namespace Quorvane
