#pragma once
// The HTML5 parse of a whole UTF-8 text: line breaks normalised, tokenized
// and built into a Document, as a document or as a fragment in a context
// element.

#include <string>
#include <string_view>
#include <vector>

#include "Document.h"
#include "ParseError.h"

namespace HtmlTree::Html5 {

struct ParseOptions {
  // Whether scripts would run: <noscript> is then raw text, not markup.
  bool scripting = false;
  // Fragment parsing: the context element as the html5lib tests name it
  // ("td", "svg path", "math annotation-xml"); empty for a document.
  std::string_view fragmentContext;
};

struct ParseResult {
  Document document;
  // The node whose children are the parse's top-level nodes: the document
  // itself, or for a fragment the html element that holds it.
  NodeId root = Document::kRoot;
  std::vector<ParseError> errors;  // only when asked for
  // The encoding the first <meta> of the head names, or empty: a caller
  // that guessed the encoding decodes again with this one.
  std::string_view declaredEncoding;
};

ParseResult Parse(std::string_view text, const ParseOptions& options, bool collectErrors = false);

}  // namespace HtmlTree::Html5
