#pragma once
// The two sets of blank characters met in HTML text, for bytes and UTF-16
// units alike:
// - the parser's blanks (IsBlank): TAB, LF, CR and space. Tags, attributes,
//   selectors and header values are cut at these;
// - HTML's whitespace (IsHtmlWhitespace): the blanks and FF (U+000C). Word
//   lists inside attribute values (rel, srcset) and texts shown to people
//   are cut at these, as browsers cut them.

#include <type_traits>

namespace Base {

template <class TChar>
constexpr bool IsBlank(TChar c) noexcept {
  // One test of a bit per character up to the space.
  constexpr unsigned long long kBlanks = 1ull << '\t' | 1ull << '\n' | 1ull << '\r' | 1ull << ' ';
  const auto unit = static_cast<unsigned long long>(static_cast<std::make_unsigned_t<TChar>>(c));
  return unit <= ' ' && ((kBlanks >> unit) & 1) != 0;
}

template <class TChar>
constexpr bool IsHtmlWhitespace(TChar c) noexcept {
  return IsBlank(c) || c == TChar('\f');
}

}  // namespace Base
