/*
 * Fills the first selectedcontent element of a select with copies of the nodes under its selected
 * option. The selects are collected in a first walk, before any node is added or removed, and then
 * handled one by one in tree order. Walking follows the nodes' links and copying uses an explicit
 * stack, so deep nesting does not deepen the call stack.
 */
#include "SelectedContent.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace HtmlTree::Html5 {

namespace {

bool IsHtmlNamed(const Node& node, std::string_view name) {
  // Compares the name as text, which also works for names without a Tag number, such as
  // "selectedcontent".
  return node.type == NodeType::kElement && node.ns == Namespace::kHtml && node.name == name;
}

// The next node after `id` in tree order within `root`'s subtree, or kNoNode;
// `enter` false skips `id`'s own children.
NodeId NextInTree(const Document& document, NodeId root, NodeId id, bool enter) {
  if (enter && document[id].firstChild != kNoNode) return document[id].firstChild;
  // Climbs until a node has a next sibling; stopping at `root` keeps the walk inside the subtree.
  while (id != root) {
    if (document[id].next != kNoNode) return document[id].next;
    id = document[id].parent;
  }
  return kNoNode;
}

// Appends to `target` a copy of every child of `source` (and below).
void CopyChildren(Document& document, NodeId source, NodeId target) {
  std::vector<std::pair<NodeId, NodeId>> pending;  // (original, parent of its copy)
  // Children are pushed last to first, so they are popped, and appended, in document order.
  for (NodeId child = document[source].lastChild; child != kNoNode; child = document[child].previous) {
    pending.emplace_back(child, target);
  }
  while (!pending.empty()) {
    const auto [original, parent] = pending.back();
    pending.pop_back();
    const NodeId copy = document.Create(document[original].type);
    {
      Node copied = document[original];
      // The links still point at the original's neighbours and must be cleared before the copy is
      // stored; Append then sets the new ones. Template contents are not followed, so a copied
      // template has none.
      copied.parent = copied.firstChild = copied.lastChild = copied.previous = copied.next = kNoNode;
      copied.templateContents = kNoNode;
      document[copy] = std::move(copied);
    }
    document.Append(parent, copy);
    for (NodeId child = document[original].lastChild; child != kNoNode; child = document[child].previous) {
      pending.emplace_back(child, copy);
    }
  }
}

}  // namespace

void MirrorSelectedOptions(Document& document) {
  std::vector<NodeId> selects;
  for (NodeId id = Document::kRoot; id != kNoNode; id = NextInTree(document, Document::kRoot, id, true)) {
    if (document[id].IsHtml(Tag::kSelect)) selects.push_back(id);
  }
  for (const NodeId select : selects) {
    NodeId first = kNoNode, selected = kNoNode, target = kNoNode;
    for (NodeId id = NextInTree(document, select, select, true); id != kNoNode;) {
      const Node& node = document[id];
      if (node.IsHtml(Tag::kSelect)) {
        id = NextInTree(document, select, id, false);  // a select inside has options of its own
        continue;
      }
      if (node.IsHtml(Tag::kOption)) {
        if (first == kNoNode) first = id;
        const bool marked = std::any_of(
            node.attributes.begin(), node.attributes.end(),
            [](const Attribute& a) { return a.ns == AttributeNamespace::kNone && a.name == "selected"; });
        if (marked) selected = id;
      } else if (target == kNoNode && IsHtmlNamed(node, "selectedcontent")) {
        target = id;
      }
      id = NextInTree(document, select, id, true);
    }
    if (selected == kNoNode) selected = first;
    // A select without an option keeps what its selectedcontent held.
    if (target == kNoNode || selected == kNoNode) continue;
    while (document[target].firstChild != kNoNode) document.Detach(document[target].firstChild);
    CopyChildren(document, selected, target);
  }
}

}  // namespace HtmlTree::Html5
