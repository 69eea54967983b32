#pragma once
// The common attribute keys as static texts: a tag's key, folded to lower
// case, that is one of them needs no copy of its own.

#include <string_view>

namespace HtmlTree {

// The static lower-case text of the key written by the ASCII bytes `key`
// (any case), or an empty view when it is not a common key.
std::u16string_view FindAttributeKey(std::string_view key) noexcept;
// The same for a UTF-16 key.
std::u16string_view FindAttributeKey(std::u16string_view key) noexcept;

}  // namespace HtmlTree
