#include "TreeBuilder.h"

namespace HtmlTree {
// Placeholder until the tokenizer lands.
Ref<THtmlElement> BuildTree(TTokenList&) { return {}; }
Ref<IHtmlElement> ParseHtml(std::u16string_view) { return {}; }
}  // namespace HtmlTree
