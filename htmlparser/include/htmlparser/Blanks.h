#pragma once
// The two sets of blank characters met in HTML text, for bytes and UTF-16
// units alike:
// - the parser's blanks (IsBlank): TAB, LF, CR and space. Tags, attributes,
//   selectors and header values are cut at these;
// - HTML's whitespace (IsHtmlWhitespace): the blanks and FF (U+000C). Word
//   lists inside attribute values (rel, srcset) and texts shown to people
//   are cut at these, as browsers cut them.

namespace HtmlTree {

template <class TChar>
constexpr bool IsBlank(TChar c) noexcept {
  return c == TChar('\t') || c == TChar('\n') || c == TChar('\r') || c == TChar(' ');
}

template <class TChar>
constexpr bool IsHtmlWhitespace(TChar c) noexcept {
  return IsBlank(c) || c == TChar('\f');
}

}  // namespace HtmlTree
