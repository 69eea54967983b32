#pragma once
// Character references: the entity table and DecodeEntities.

#include <optional>
#include <string>
#include <string_view>

namespace HtmlTree {

// Decodes the named and numeric character references of `text` in one pass.
std::u16string DecodeEntities(std::u16string_view text);

}  // namespace HtmlTree
