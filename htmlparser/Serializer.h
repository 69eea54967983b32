#pragma once
// Rendering nodes back to markup and plain text. Walks keep their own stack,
// so any depth renders.

#include <string>

#include "HtmlElement.h"

namespace HtmlTree {

// The text of one node alone: its open form, its close form or its own text.
std::u16string NodeMarkup(const THtmlElement& node);

// Appends the markup of `node` (when includeSelf) and of its subtree and end
// tag to `builder`. Every node written with its own form gets that form as
// its new source text (FOrignal).
void RenderMarkup(THtmlElement& node, bool includeSelf, std::u16string& builder);

// Appends the text of every "#TEXT" node of the subtree, in document order.
void CollectText(const THtmlElement& node, std::u16string& builder);

}  // namespace HtmlTree
