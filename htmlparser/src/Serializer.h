#pragma once
// Rendering nodes back to markup and plain text, through the walk over node
// numbers (NodeWalk.h), so any depth renders; each public call appends to
// one builder.

#include <cstdint>
#include <string>

#include "HtmlElement.h"

namespace HtmlTree {

class THtmlDocument;

// The text of one node alone:
// - "#TEXT", "#SCRIPT", "#STYLE", "#COMMENT", "#DOCUMENT": its own text;
// - "#DOCTYPE": "<!DOCTYPE " followed by its own text and ">";
// - with `asEndTag`: the close form "</name>" (name in lower case);
// - any other node: the open form "<name attributes>" followed by its own text.
// The renderer asks for the close form exactly for end tags it reaches through
// an element.
std::u16string NodeMarkup(const THtmlElement& node, bool asEndTag = false);

// Appends the markup of node `number` (when includeSelf) and of its subtree
// and end tag to `builder`. Every node written with its own form gets that
// form as its new source text (FOrignal).
void RenderMarkup(THtmlDocument& document, uint32_t number, bool includeSelf, std::u16string& builder);

// Appends the text of every "#TEXT" node of the subtree of node `number`,
// in document order. End tags are not visited.
void CollectText(THtmlDocument& document, uint32_t number, std::u16string& builder);

}  // namespace HtmlTree
