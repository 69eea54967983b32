// The adoption agency: how an end tag of a formatting element (a, b, i...)
// closes it when other elements were opened inside it and left open. The
// formatting element is closed where the end tag is; the block opened inside
// it moves out, and a fresh copy of the formatting element carries on inside
// that block, so "<b>1<p>2</b>3" gives <b>1</b><p><b>2</b>3</p>.
#include <algorithm>

#include "TreeBuilder.h"

namespace HtmlTree::Html5 {

bool TreeBuilder::AdoptionAgency(const Token& token) {
  const std::string_view subject = token.name;
  // 1. The current node is the element itself and no formatting entry: pop it.
  const Node& current = N(Current());
  if (current.ns == Namespace::kHtml && current.name == subject &&
      FindFormatting(Current()) == std::string::npos) {
    Pop();
    return true;
  }
  for (int outer = 0; outer < 8; ++outer) {
    // 2. The last formatting entry of that name after the last marker.
    const NodeId formatting = FormattingAfterMarker(subject);
    if (formatting == kNoNode) return false;
    if (!IsOpen(formatting)) {
      Error(ParseErrorKind::kMisnestedTag);
      RemoveFormatting(formatting);
      return true;
    }
    if (!NodeInScope(formatting)) {
      Error(ParseErrorKind::kMisnestedTag);
      return true;
    }
    if (formatting != Current()) Error(ParseErrorKind::kMisnestedTag);
    // 3. The furthest block: the first special element opened inside it.
    const std::size_t formattingIndex =
        static_cast<std::size_t>(std::find(open_.begin(), open_.end(), formatting) - open_.begin());
    std::size_t blockIndex = open_.size();
    for (std::size_t i = formattingIndex + 1; i < open_.size(); ++i) {
      if (IsSpecial(open_[i])) {
        blockIndex = i;
        break;
      }
    }
    if (blockIndex == open_.size()) {
      open_.resize(formattingIndex);
      RemoveFormatting(formatting);
      return true;
    }
    const NodeId furthestBlock = open_[blockIndex];
    const NodeId commonAncestor = open_[formattingIndex - 1];
    std::size_t bookmark = FindFormatting(formatting);
    // 4. Walk up from the furthest block to the formatting element: each
    // element on the way that is still a formatting entry is replaced by a
    // copy that takes the part below it; the others leave the stack.
    NodeId lastNode = furthestBlock;
    std::size_t nodeIndex = blockIndex;
    for (int inner = 1;; ++inner) {
      --nodeIndex;
      NodeId node = open_[nodeIndex];
      if (node == formatting) break;
      std::size_t entry = FindFormatting(node);
      if (inner > 3 && entry != std::string::npos) {
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
        if (entry < bookmark) --bookmark;
        entry = std::string::npos;
      }
      if (entry == std::string::npos) {
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(nodeIndex));
        continue;
      }
      const NodeId copy = CreateElementLike(node);
      formatting_[entry] = copy;
      open_.replace(nodeIndex, copy);
      node = copy;
      if (lastNode == furthestBlock) bookmark = entry + 1;
      document_.Append(node, lastNode);
      lastNode = node;
    }
    // 5. What was lifted goes where the common ancestor takes children.
    const Location where = AppropriatePlace(commonAncestor);
    document_.Insert(where.parent, lastNode, where.before);
    // 6. A copy of the formatting element takes the furthest block's children.
    const NodeId copy = CreateElementLike(formatting);
    while (N(furthestBlock).firstChild != kNoNode) document_.Append(copy, N(furthestBlock).firstChild);
    document_.Append(furthestBlock, copy);
    // 7. The copy replaces the formatting element in the list (at the
    // bookmark) and on the stack (right below the furthest block).
    const std::size_t oldEntry = FindFormatting(formatting);
    formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(oldEntry));
    if (oldEntry < bookmark) --bookmark;
    formatting_.insert(formatting_.begin() + static_cast<std::ptrdiff_t>(bookmark), copy);
    RemoveFromStack(formatting);
    const auto block = std::find(open_.begin(), open_.end(), furthestBlock);
    open_.insert(block + 1, copy);
  }
  return true;
}

}  // namespace HtmlTree::Html5
