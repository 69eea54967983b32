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
  THtmlDocument& document = start.Document();
  ForEachSubtreeNode(document, start.Number(), [&](uint32_t node) {
    const TNameId name = document.NameOf(node);
    if (name != kNoName && std::find(names.begin(), names.end(), name) != names.end())
      take(TFoundNode(document, node));
  });
}

}  // namespace HtmlTree
