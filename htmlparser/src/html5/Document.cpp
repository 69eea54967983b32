/*
 * Creates nodes by appending to the table and moves them by rewriting link numbers alone. Every
 * attached node is linked both ways with its siblings, and the parent's first and last child match
 * the ends of that list. Creating a node may move the whole table, so ids survive it but Node
 * references do not.
 */
#include "Document.h"

namespace HtmlTree::Html5 {

// The first node gets index 0, which is what kRoot relies on.
Document::Document() { Create(NodeType::kDocument); }

NodeId Document::Create(NodeType type) {
  nodes_.emplace_back().type = type;
  return static_cast<NodeId>(nodes_.size() - 1);
}

NodeId Document::CreateElement(Namespace ns, std::string_view localName, Tag tag) {
  // The name may be another node's: copied before the table grows.
  std::string name(localName);
  const NodeId id = Create(NodeType::kElement);
  Node& node = nodes_[id];
  node.ns = ns;
  node.tag = tag;
  node.name = std::move(name);
  if (ns == Namespace::kHtml && tag == Tag::kTemplate) {
    const NodeId contents = Create(NodeType::kFragment);
    // Looked up again by id, because creating the fragment may have moved the table and left
    // `node` dangling.
    nodes_[id].templateContents = contents;
  }
  return id;
}

void Document::Detach(NodeId child) {
  Node& node = nodes_[child];
  // A node without a parent has no siblings either, so there is nothing to unlink.
  if (node.parent == kNoNode) return;
  Node& parent = nodes_[node.parent];
  if (node.previous != kNoNode) {
    nodes_[node.previous].next = node.next;
  } else {
    parent.firstChild = node.next;
  }
  if (node.next != kNoNode) {
    nodes_[node.next].previous = node.previous;
  } else {
    parent.lastChild = node.previous;
  }
  node.parent = node.previous = node.next = kNoNode;
}

// `before` must be a child of `parent` and not `child` itself, since its links are used unchecked
// after the detach.
void Document::Insert(NodeId parent, NodeId child, NodeId before) {
  Detach(child);
  Node& node = nodes_[child];
  Node& owner = nodes_[parent];
  node.parent = parent;
  node.next = before;
  if (before == kNoNode) {
    node.previous = owner.lastChild;
    if (owner.lastChild != kNoNode) {
      nodes_[owner.lastChild].next = child;
    } else {
      owner.firstChild = child;
    }
    owner.lastChild = child;
  } else {
    Node& after = nodes_[before];
    node.previous = after.previous;
    if (after.previous != kNoNode) {
      nodes_[after.previous].next = child;
    } else {
      owner.firstChild = child;
    }
    after.previous = child;
  }
}

}  // namespace HtmlTree::Html5
