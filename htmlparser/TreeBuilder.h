#pragma once
// The tree builder and the parse entry.

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HtmlElement.h"

namespace HtmlTree {

// The flat token list, in document order. Entries are counted so that an
// error part-way leaves nothing behind.
using TTokenList = std::vector<Ref<THtmlElement>>;

// Nests the tokens of `list` under a new "#DOCUMENT" node and answers it.
// Afterwards `list` holds the root followed by the placed nodes: end tags
// leave it (a matched one hangs on its element as FCloseTag, an unmatched one
// is released). Linear time: the open elements are kept on a stack.
Ref<THtmlElement> BuildTree(TTokenList& list);

// Parses a whole HTML text and answers its "#DOCUMENT" node (the caller's
// reference is the only one). The source is copied once; token texts are
// slices of that copy. Raises the parse error (Exception) when the text
// cannot be tokenized.
Ref<IHtmlElement> ParseHtml(std::u16string_view source);

// The same parse of a text handed over by the caller: the tree keeps `source`
// itself (token texts are slices of it) instead of a copy.
Ref<IHtmlElement> ParseOwnedHtml(std::u16string&& source);

// A temporary std::u16string is handed over rather than copied. (A template,
// so that literals and other texts still go to the std::u16string_view form
// without ambiguity.)
template <std::same_as<std::u16string> S>
Ref<IHtmlElement> ParseHtml(S&& source) {
  return ParseOwnedHtml(std::move(source));
}

}  // namespace HtmlTree
