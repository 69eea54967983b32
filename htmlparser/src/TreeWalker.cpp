#include "htmlparser/TreeWalker.h"

#include <algorithm>

#include "HtmlDocument.h"
#include "NodeWalk.h"

namespace HtmlTree {

void ForEachNodeNamed(THtmlElement& start, std::span<const TNameId> names,
                      const std::function<void(THtmlElement&)>& take) {
  struct TSearch {
    THtmlDocument& Document;
    std::span<const TNameId> Names;
    const std::function<void(THtmlElement&)>& Take;
    bool Enter(uint32_t node, uint32_t) {
      const TNameId name = Document.NameOf(node);
      if (name != kNoName && std::find(Names.begin(), Names.end(), name) != Names.end())
        Take(*Document.Object(node));
      return true;
    }
    void Leave(uint32_t, uint32_t) {}
  } search{start.Document(), names, take};
  WalkNodes<false>(start.Document(), start.Number(), search);
}

}  // namespace HtmlTree
