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
Ref<THtmlElement> BuildTree(TTokenList& list);

// Parses a whole HTML text and answers its "#DOCUMENT" node. Raises the parse
// error (Exception) when the text cannot be tokenized.
Ref<IHtmlElement> ParseHtml(std::u16string_view source);

}  // namespace HtmlTree
