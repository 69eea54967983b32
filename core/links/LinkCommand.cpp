#include "LinkCommand.h"

#include "LinkRules.h"
#include "LinkValues.h"

namespace Quorvane {

void ExtractLinks(TLinkKind kind, std::u16string_view source, std::u16string_view address, TLinkList& box) {
  // 1. Parse; a parse error propagates to the caller.
  ListLinks(kind, HtmlTree::ParseHtml(source), address, box);
}

void ListLinks(TLinkKind kind, HtmlTree::Ref<HtmlTree::IHtmlElement> document, std::u16string_view address,
               TLinkList& box) {
  const TLinkParams& params = LinkParams(kind);
  HtmlTree::THtmlElement* const root = HtmlTree::THtmlElement::From(document.Get());
  if (!root) return;
  // 2. and 3. Each element in document order: read, apply the rules, filter, list once.
  ForEachLinkValue(kind, TLinkReach::Window, *root, [&](const TLinkValue& value) {
    const std::u16string link = ApplyLinkRules(params, value.Value, address);
    if (HasRequiredText(params, link)) box.AppendUnlessListed(link);
  });
}

std::vector<std::u16string> ExtractLinks(TLinkKind kind, std::u16string_view source,
                                         std::u16string_view address) {
  TLinkList box;
  ExtractLinks(kind, source, address, box);
  return box.TakeLines();
}

}  // namespace Quorvane
