#pragma once
// The walks over a tree of views (NodeView.h): pre-order, without recursion,
// so that any depth walks in constant stack space, and without making the
// objects of the nodes they pass.
//
// WalkTree(start, visitor) visits `start` and then its subtree: each node,
// then its children in order (detached children passed over), each with its
// subtree, calling the visitor's Enter and Leave (TNodeVisitor).
//
// ForEachNodeNamed(start, names, take) is the same walk for a search: it
// calls take(node) for each node it would visit whose name is one of
// `names`, so a search over a large tree costs no memory per node.
//
// Neither `visitor` nor `take` may add or detach children while the walk
// runs. The views they are handed stay valid after the walk (NodeView.h).

#include <cstdint>
#include <functional>
#include <span>

#include "NameId.h"
#include "NodeView.h"

namespace HtmlTree {

class TNodeVisitor {
 public:
  // `node` at `depth` (0 at the walk's start); false: pass over its children,
  // and no Leave for it.
  virtual bool Enter(const TNodeView& node, uint32_t depth) = 0;
  // After the node's children.
  virtual void Leave(const TNodeView& node, uint32_t depth) = 0;

 protected:
  ~TNodeVisitor() = default;
};

// Walks `start` and its subtree; nothing for the empty view.
void WalkTree(const TNodeView& start, TNodeVisitor& visitor);

// kNoName in `names` matches no node; nothing for the empty view.
void ForEachNodeNamed(const TNodeView& start, std::span<const TNameId> names,
                      const std::function<void(const TNodeView&)>& take);

}  // namespace HtmlTree
