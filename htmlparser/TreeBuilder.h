#pragma once
// The tree builder and the parse entry.

#include <string_view>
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

}  // namespace HtmlTree
