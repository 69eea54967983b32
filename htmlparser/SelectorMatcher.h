#pragma once
// Selector queries: matching compounds against nodes and walking the tree.

#include <string_view>

#include "HtmlElement.h"
#include "SelectorParser.h"

namespace HtmlTree {

// Parses `selector` and answers a new list of the nodes it finds from `start`.
// A selector that does not parse raises the parse error; no list is made.
Ref<IHtmlElementList> SelectNodes(THtmlElement& start, std::u16string_view selector);

// Appends to `result` the nodes that each complex selector of `group` finds
// from `start`, in group order, each node once.
void CollectGroupMatches(THtmlElement& start, const TCSSSelectorItemGroup& group,
                         TIHtmlElementList& result);

}  // namespace HtmlTree
