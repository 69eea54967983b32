#include "SelectorMatcher.h"

#include "HtmlError.h"

namespace HtmlTree {
// Placeholder until queries land.
Ref<IHtmlElementList> SelectNodes(THtmlElement&, std::u16string_view) { RaiseParseError(u"not built yet"); }
void CollectGroupMatches(THtmlElement&, const TCSSSelectorItemGroup&, TIHtmlElementList&) {}
}  // namespace HtmlTree
