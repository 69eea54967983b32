#pragma once
// A <selectedcontent> inside a <select> shows a copy of the select's
// selected option: the last option with a `selected` attribute, else the
// first option. The tree builder makes the copies once the tree is built.

#include "Document.h"

namespace HtmlTree::Html5 {

// Gives each select's first <selectedcontent> a copy of the children of its
// selected option (replacing what it held).
void MirrorSelectedOptions(Document& document);

}  // namespace HtmlTree::Html5
