/*
 * Lets callers visit a node and what lies under it through views: each function turns the start
 * view into its document and node number, walks by number, makes a fresh view for every callback,
 * and does nothing when the view has no document.
 */
#include "htmlparser/TreeWalker.h"

#include <algorithm>

#include "HtmlDocument.h"
#include "NodeWalk.h"

namespace HtmlTree {

void WalkTree(const TNodeView& start, TNodeVisitor& visitor) {
  THtmlDocument* const document = THtmlDocument::DocumentOf(start);
  if (!document) return;
  struct TViews {
    THtmlDocument& Document;
    TNodeVisitor& Visitor;
    bool Enter(uint32_t node, uint32_t depth) { return Visitor.Enter(Document.View(node), depth); }
    void Leave(uint32_t node, uint32_t depth) { Visitor.Leave(Document.View(node), depth); }
  } views{*document, visitor};
  WalkNodes<false>(*document, THtmlDocument::NumberOf(start), views);
}

void ForEachNodeNamed(const TNodeView& start, std::span<const TNameId> names,
                      const std::function<void(const TNodeView&)>& take) {
  THtmlDocument* const document = THtmlDocument::DocumentOf(start);
  if (!document) return;
  ForEachSubtreeNode(*document, THtmlDocument::NumberOf(start), [&](uint32_t node) {
    const TNameId name = document->NameOf(node);
    // An unnamed node is never taken, even if `names` itself holds kNoName.
    if (name != kNoName && std::find(names.begin(), names.end(), name) != names.end())
      take(document->View(node));
  });
}

}  // namespace HtmlTree
