#pragma once
// The window's link commands: list the page, image, script or style-sheet
// links of an HTML text. The four commands share one procedure: the kind's
// values (LinkValues.h), each turned into a link by the kind's rules
// (LinkRules.h) and listed once, letter case ignored (LinkList.h).

#include <string>
#include <string_view>
#include <vector>

#include "LinkKinds.h"
#include "LinkList.h"
#include "htmlparser/HtmlTree.h"

namespace Quorvane {

// Runs the link command of `kind` over `source`, appending to `box` (which the
// caller has emptied):
//   1. parse `source` (ParseHtml); when no document comes back, stop;
//   2. walk the command's elements in document order (LinkValues.h, the
//      window's reach);
//   3. for each element: read the command's attribute (empty when absent),
//      apply the rules (ApplyLinkRules), and append the result unless it
//      lacks the required text or a line equal to it (case ignored) is listed.
// Raises HtmlTree::Exception when the source does not parse; the lines
// appended before an error stay in `box`.
void ExtractLinks(TLinkKind kind, std::u16string_view source, std::u16string_view address, TLinkList& box);

// Steps 2 and 3 of ExtractLinks on a page parsed already (for instance from
// UTF-8 bytes with HtmlTree::ParseHtmlUtf8).
void ListLinks(TLinkKind kind, HtmlTree::Ref<HtmlTree::IHtmlElement> document, std::u16string_view address,
               TLinkList& box);

// The same, answering the link box's lines: each line once (letter case
// ignored), in order of first appearance.
std::vector<std::u16string> ExtractLinks(TLinkKind kind, std::u16string_view source,
                                         std::u16string_view address);

}  // namespace Quorvane
