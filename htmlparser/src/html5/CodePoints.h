#pragma once
// The character classes the HTML5 tokenizer and tree builder test, on one
// byte of UTF-8 (every class they test is ASCII), and the UTF-8 form of a
// code point.

#include <string>

namespace HtmlTree::Html5 {

constexpr bool IsAsciiUpper(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiAlpha(int c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
constexpr bool IsAsciiDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiAlphanumeric(int c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }
constexpr bool IsAsciiHexDigit(int c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr char ToAsciiLower(int c) { return static_cast<char>(IsAsciiUpper(c) ? c + 0x20 : c); }
// TAB, LF, FF, CR and space.
constexpr bool IsHtmlSpace(int c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

inline void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// U+FFFD, which replaces a U+0000 wherever the parse does not keep it.
inline void AppendReplacementCharacter(std::string& out) { out.append("\xEF\xBF\xBD"); }

}  // namespace HtmlTree::Html5
