#include "Serializer.h"

#include "HtmlError.h"

namespace HtmlTree {
// Placeholder until rendering lands.
std::u16string NodeMarkup(const THtmlElement&) { RaiseParseError(u"not built yet"); }
void RenderMarkup(THtmlElement&, bool, std::u16string&) { RaiseParseError(u"not built yet"); }
void CollectText(const THtmlElement&, std::u16string&) { RaiseParseError(u"not built yet"); }
}  // namespace HtmlTree
