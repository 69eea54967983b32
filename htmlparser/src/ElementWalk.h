#pragma once
// The library's walk over node objects: pre-order, without recursion, so
// that any depth walks in constant stack space. (Callers outside the library
// walk views: TreeWalker.h.)
//
// WalkElements(start, visitor) visits `start` and then its subtree: each node,
// then its children in order (detached children passed over), each with its
// subtree. Every node visited gets its object (THtmlElement), which its
// document keeps. The visitor is any object with
//   bool Enter(THtmlElement& node, uint32_t depth);  // false: pass over its children
//   void Leave(THtmlElement& node, uint32_t depth);  // after its children
// where depth counts from 0 at `start`. A node whose Enter answered false
// gets no Leave.
//
// WalkElements<twEndTags> also visits end tags, as the markup writer reads them:
// after Leave of an element that an end tag closed (HasEndTag), it calls
//   bool EndTag(THtmlElement& element, THtmlElement* endTag, uint32_t depth);
// with the end-tag node when it has been made (else nullptr); when it answers
// true and the node exists, the end-tag node's own children and end tag are
// walked next, as for any node (the end-tag node itself gets no Enter or Leave).
//
// The visitor must not add or detach children while the walk runs.

#include <cstdint>
#include <vector>

#include "HtmlElement.h"  // THtmlElement

namespace HtmlTree {

enum TWalkEndTags : bool { twNoEndTags = false, twEndTags = true };

template <TWalkEndTags WithEndTags = twNoEndTags, class TVisitor>
void WalkElements(THtmlElement& start, TVisitor& visitor) {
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

}  // namespace HtmlTree
