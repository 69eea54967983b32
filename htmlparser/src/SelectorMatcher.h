#pragma once
// Selector queries: matching compounds against nodes and walking the tree.
//
// A query lists every node it finds once, in the order of first discovery:
// complex selectors in group order; within one, the start node and then its
// subtree in pre-order, where from every node that matches a compound the
// walk first finishes the matches hanging from that node (through the next
// combinator) before it goes on to the node's children. End-tag nodes are
// never reached. The walk keeps its own stack, so any depth works.

#include <cstdint>
#include <string_view>
#include <vector>

#include "HtmlElement.h"
#include "HtmlElementList.h"
#include "SelectorParser.h"
#include "SourceContext.h"

namespace HtmlTree {

// Parses `selector` and answers a new list of the nodes it finds from `start`.
// A selector that does not parse raises the parse error; no list is made.
Ref<IHtmlElementList> SelectNodes(THtmlElement& start, std::u16string_view selector);

// Appends to `result` the nodes that each complex selector of `group` finds
// from `start`, in group order; a node already listed is not added again.
void CollectGroupMatches(THtmlElement& start, const TCSSSelectorItemGroup& group, TIHtmlElementList& result);

// Whether `node` matches the compound: its type name (unless empty or "*")
// equals the node name exactly, and every attribute test holds.
bool MatchSelectorItem(const THtmlElement& node, const TCSSSelectorItem& item);

// The attribute tests, indexed by TAttrOperator. Every test answers false
// when the node lacks the attribute.
using TAttrTest = bool (*)(const TAttrSelectorItem& item, const THtmlElement& node);
extern const TAttrTest AttrTests[8];

// The words of `text`: runs between separator characters, empty runs dropped.
// A double quote or apostrophe opens a stretch, closed by the same character
// (or the end of the text), in which separators are ordinary characters; the
// quote characters stay in the words. The words are slices of `text`.
std::vector<std::u16string_view> SplitWords(const TCharSet& separators, std::u16string_view text);

}  // namespace HtmlTree
