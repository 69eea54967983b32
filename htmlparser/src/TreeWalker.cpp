#include "htmlparser/TreeWalker.h"

#include <algorithm>

#include "HtmlDocument.h"
#include "NodeWalk.h"

namespace HtmlTree {

TNameId TFoundNode::NameId() const noexcept { return FDocument->NameOf(FNumber); }

bool TFoundNode::Attribute(std::u16string_view key, std::u16string& value) const {
  if (FDocument->AttributeValue(FNumber, key, &value)) return true;
  value.clear();
  return false;
}

TSourcePosition TFoundNode::Position() const { return FDocument->NodePosition(FNumber); }

THtmlElement& TFoundNode::Element() const { return *FDocument->Object(FNumber); }

void ForEachNodeNamed(THtmlElement& start, std::span<const TNameId> names,
                      const std::function<void(const TFoundNode&)>& take) {
  struct TSearch {
    THtmlDocument& Document;
    std::span<const TNameId> Names;
    const std::function<void(const TFoundNode&)>& Take;
    bool Enter(uint32_t node, uint32_t) {
      const TNameId name = Document.NameOf(node);
      if (name != kNoName && std::find(Names.begin(), Names.end(), name) != Names.end())
        Take(TFoundNode(Document, node));
      return true;
    }
    void Leave(uint32_t, uint32_t) {}
  } search{start.Document(), names, take};
  THtmlDocument& document = start.Document();
  const uint32_t first = start.Number();
  if (!document.StructureChanged() && first < document.ParsedCount()) {
    // The tree as parsed: a subtree is the run of numbers up to its End, in
    // document order, read without a stack however deep the tree.
    const uint32_t end = document.Node(first).End;
    for (uint32_t node = first; node < end; ++node) search.Enter(node, 0);
    return;
  }
  WalkNodes<false>(document, first, search);
}

}  // namespace HtmlTree
