#pragma once
// The HTML5 parse of a document's source (TParseOptions::Html5), its tree
// written into the document's node table: numbered in document order like
// the parser's own tree, so every query, view and walk of the library reads
// it unchanged. What the table cannot say (an element's namespace, the
// quirks mode, how the parse ran) the document keeps in its THtml5Facts.

#include "HtmlDocument.h"
#include "htmlparser/HtmlParse.h"

namespace HtmlTree {

// Parses the source of `document` (UTF-8) by the HTML5 rules and answers its
// "#DOCUMENT" node.
Ref<IHtmlElement> ParseHtml5Document(THtmlDocument& document, const TParseOptions& options);

}  // namespace HtmlTree
