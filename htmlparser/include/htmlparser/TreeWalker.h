#pragma once
// The one walk over a tree: pre-order, without recursion, so that any depth
// walks in constant stack space.
//
// WalkTree(start, visitor) visits `start` and then its subtree: each node,
// then its children in order (detached children passed over), each with its
// subtree. Every node visited gets its object (THtmlElement), which its
// document keeps. The visitor is any object with
//   bool Enter(THtmlElement& node, uint32_t depth);  // false: pass over its children
//   void Leave(THtmlElement& node, uint32_t depth);  // after its children
// where depth counts from 0 at `start`. A node whose Enter answered false
// gets no Leave.
//
// WalkTree<twEndTags> also visits end tags, as the markup writer reads them:
// after Leave of an element that an end tag closed (HasEndTag), it calls
//   bool EndTag(THtmlElement& element, THtmlElement* endTag, uint32_t depth);
// with the end-tag node when it has been made (else nullptr); when it answers
// true and the node exists, the end-tag node's own children and end tag are
// walked next, as for any node (the end-tag node itself gets no Enter or Leave).
//
// The visitor must not add or detach children while the walk runs.
//
// ForEachNodeNamed(start, names, take) is the same walk for a search: it
// calls take(node) for each node it would visit whose name is one of
// `names`, with a view of the node (TFoundNode) that reads its name,
// attributes and position from the document without making its object, so
// a search over a large tree costs no memory per node; the object is made
// only when asked for.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "HtmlElement.h"

namespace HtmlTree {

enum TWalkEndTags : bool { twNoEndTags = false, twEndTags = true };

template <TWalkEndTags WithEndTags = twNoEndTags, class TVisitor>
void WalkTree(THtmlElement& start, TVisitor& visitor) {
  struct TFrame {
    THtmlElement* Node;
    THtmlElement* Last;  // the child of Node visited last, or nullptr
    uint32_t Depth;
    bool ReachedAsEndTag;  // entered through EndTag: no Leave
  };
  if (!visitor.Enter(start, 0)) return;
  std::vector<TFrame> stack;
  stack.push_back({&start, nullptr, 0, false});
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    THtmlElement* const node = frame.Node;
    if (THtmlElement* child = node->NextChild(frame.Last)) {
      frame.Last = child;
      const uint32_t depth = frame.Depth + 1;
      if (visitor.Enter(*child, depth))
        stack.push_back({child, nullptr, depth, false});  // `frame` goes stale
      continue;
    }
    const uint32_t depth = frame.Depth;
    const bool reachedAsEndTag = frame.ReachedAsEndTag;
    stack.pop_back();
    if (!reachedAsEndTag) visitor.Leave(*node, depth);
    if constexpr (WithEndTags) {
      if (node->HasEndTag()) {
        THtmlElement* const endTag = node->MadeEndTag();
        if (visitor.EndTag(*node, endTag, depth) && endTag) stack.push_back({endTag, nullptr, depth, true});
      }
    }
  }
}

class THtmlDocument;

// A node ForEachNodeNamed found, seen without its object; valid during the
// call that hands it out.
class TFoundNode {
 public:
  TNameId NameId() const noexcept;
  // The value of the attribute `key` (lower case), its character references
  // decoded, into `value`: false, and `value` empty, when the node has none.
  // A repeated key answers its last value, as THtmlElement::FindAttribute.
  bool Attribute(std::u16string_view key, std::u16string& value) const;
  // As THtmlElement::Position.
  TSourcePosition Position() const;
  // The node's object, made now when it was not made before.
  THtmlElement& Element() const;

 private:
  friend void ForEachNodeNamed(THtmlElement&, std::span<const TNameId>,
                               const std::function<void(const TFoundNode&)>&);
  TFoundNode(THtmlDocument& document, uint32_t number) noexcept : FDocument(&document), FNumber(number) {}
  THtmlDocument* FDocument;
  uint32_t FNumber;
};

// `take` must not add or detach children. kNoName in `names` matches no node.
void ForEachNodeNamed(THtmlElement& start, std::span<const TNameId> names,
                      const std::function<void(const TFoundNode&)>& take);

}  // namespace HtmlTree
