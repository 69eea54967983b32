#pragma once
// The markup of a node of an HTML5 parse (TParseOptions::Html5): the HTML
// standard's fragment serialisation, over the document's node table.

#include <cstdint>
#include <string>

#include "HtmlDocument.h"

namespace HtmlTree {

// Appends the markup of node `number` (when includeSelf) and of its subtree
// to `out`: names in lower case (SVG's in their mixed case), attribute values
// quoted with "&", U+00A0, '"', "<" and ">" escaped, text with "&", U+00A0,
// "<" and ">" escaped but in raw-text elements, no end tag for void elements.
void SerializeHtml5(THtmlDocument& document, uint32_t number, bool includeSelf, std::u16string& out);

}  // namespace HtmlTree
