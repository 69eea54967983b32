#pragma once
// The library's own walk over a document's nodes by number: the pre-order
// walk of TreeWalker.h without making node objects. WalkNodes(document,
// start, visitor) visits `start` and then its subtree, each node, then its
// children in order, each with its subtree, calling
//   bool Enter(uint32_t node, uint32_t depth);  // false: pass over its children
//   void Leave(uint32_t node, uint32_t depth);  // after its children
// and, with WithEndTags, after Leave of an element that an end tag closed,
//   bool EndTag(uint32_t element, uint32_t endTag, uint32_t depth);
// with the end-tag node's number when it has been made (else kNone); when it
// answers true and the node exists, the end-tag node's own children and end
// tag are walked next (the end-tag node itself gets no Enter or Leave).
// Constant stack space at any depth. The visitor must not add or detach
// children while the walk runs.
//
// ForEachSubtreeNode(document, start, visit) calls visit(node) for `start`
// and each node of its subtree in the same order, for a caller that looks
// at every node and never passes over children: while no child list has
// changed, a parsed node's subtree is the run of numbers up to its End, read
// without a stack; otherwise it is the walk.

#include <cstdint>
#include <vector>

#include "HtmlDocument.h"

namespace HtmlTree {

template <bool WithEndTags, class TVisitor>
void WalkNodes(THtmlDocument& document, uint32_t start, TVisitor& visitor) {
  struct TFrame {
    THtmlDocument::TChildCursor Cursor;  // Cursor.Parent is the node
    bool Started;
    bool ReachedAsEndTag;  // entered through EndTag: no Leave
    uint32_t Depth;
  };
  if (!visitor.Enter(start, 0)) return;
  std::vector<TFrame> stack;
  stack.push_back({{start, kNone, 0}, false, false, 0});
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    if (!frame.Started) {
      frame.Cursor = document.FirstChild(frame.Cursor.Parent);
      frame.Started = true;
    } else {
      document.NextChild(frame.Cursor);
    }
    if (frame.Cursor.Child != kNone) {
      const uint32_t child = frame.Cursor.Child;
      const uint32_t depth = frame.Depth + 1;
      if (visitor.Enter(child, depth))
        stack.push_back({{child, kNone, 0}, false, false, depth});  // `frame` goes stale
      continue;
    }
    const uint32_t node = frame.Cursor.Parent;
    const uint32_t depth = frame.Depth;
    const bool reachedAsEndTag = frame.ReachedAsEndTag;
    stack.pop_back();
    if (!reachedAsEndTag) visitor.Leave(node, depth);
    if constexpr (WithEndTags) {
      if (document.Has(node, NodeBits::nbHasEndTag)) {
        const uint32_t endTag = document.EndTagOf(node);
        if (visitor.EndTag(node, endTag, depth) && endTag != kNone)
          stack.push_back({{endTag, kNone, 0}, false, true, depth});
      }
    }
  }
}

template <class TVisit>
void ForEachSubtreeNode(THtmlDocument& document, uint32_t start, TVisit&& visit) {
  if (!document.StructureChanged() && start < document.ParsedCount()) {
    const uint32_t end = document.Node(start).End;
    for (uint32_t node = start; node < end; ++node) visit(node);
    return;
  }
  struct TVisitor {
    TVisit& Visit;
    bool Enter(uint32_t node, uint32_t) {
      Visit(node);
      return true;
    }
    void Leave(uint32_t, uint32_t) {}
  } visitor{visit};
  WalkNodes<false>(document, start, visitor);
}

}  // namespace HtmlTree
