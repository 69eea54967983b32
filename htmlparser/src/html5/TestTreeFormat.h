#pragma once
// A tree written as the html5lib tree-construction tests write it: one
// line per node, "| " and two spaces a level, attributes sorted on their
// own lines under their element, "content" under a template.

#include <string>

#include "Document.h"

namespace HtmlTree::Html5 {

// The children of `root` and everything below them, each line ending in LF.
std::string WriteTestTree(const Document& document, NodeId root);

}  // namespace HtmlTree::Html5
