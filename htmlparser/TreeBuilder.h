#pragma once
// The tree builder and the parse entries.

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "HtmlElement.h"
#include "Tokenizer.h"

namespace HtmlTree {

// Nests the tokens of `list` (all of one document, as Tokenize makes them)
// under a new "#DOCUMENT" node of that document and answers it. Afterwards
// `list` holds the root followed by the placed nodes: end tags leave it (a
// matched one hangs on its element as its end-tag node, an unmatched one is
// released). Linear time: the open elements are kept on a stack. Raises
// Exception when the tokens are of more than one document.
Ref<THtmlElement> BuildTree(TTokenList& list);

// Parses a whole HTML text and answers its "#DOCUMENT" node (the caller's
// reference is the only one). The document holds one copy of the source;
// token texts are slices of that copy. Raises the parse error (Exception)
// when the text cannot be tokenized.
Ref<IHtmlElement> ParseHtml(std::u16string_view source);

// The same parse of a text handed over by the caller: the document keeps
// `source` itself instead of a copy.
Ref<IHtmlElement> ParseOwnedHtml(std::u16string&& source);

// A temporary std::u16string is handed over rather than copied. (A template,
// so that literals and other texts still go to the std::u16string_view form
// without ambiguity.)
template <std::same_as<std::u16string> S>
Ref<IHtmlElement> ParseHtml(S&& source) {
  return ParseOwnedHtml(std::move(source));
}

// The same parse of UTF-8 bytes, decoded as Utf8ToUtf16 decodes them straight
// into the document's source (no text in between).
Ref<IHtmlElement> ParseHtmlUtf8(std::string_view bytes);

}  // namespace HtmlTree
