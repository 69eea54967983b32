#pragma once
// The parse entries: a whole HTML text into a counted node tree.

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "HtmlElement.h"

namespace HtmlTree {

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
