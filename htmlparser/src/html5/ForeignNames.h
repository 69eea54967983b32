#pragma once
// The case adjustments of foreign content: SVG element and attribute names
// keep their mixed case ("foreignObject", "viewBox"), MathML's one mixed
// name ("definitionURL"), and the attributes that live in the xlink, xml
// and xmlns namespaces.

#include <string_view>
#include <vector>

#include "Document.h"

namespace HtmlTree::Html5 {

// The SVG element name for a lower-case tag name (the name itself when SVG
// writes it in lower case).
std::string_view AdjustSvgTagName(std::string_view lowerName);

// The SVG attribute name for a lower-case one (the name itself when SVG
// writes it in lower case).
std::string_view AdjustSvgAttributeName(std::string_view lowerName);

void AdjustSvgAttributes(std::vector<Attribute>& attributes);
void AdjustMathMlAttributes(std::vector<Attribute>& attributes);
void AdjustForeignAttributes(std::vector<Attribute>& attributes);

}  // namespace HtmlTree::Html5
