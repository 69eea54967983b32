#pragma once
// ASCII case folding, the only folding of names: the parser folds node names
// a-z to A-Z, attribute and entity names A-Z to a-z, and every other
// character stays as it is. (A locale's folding would, for instance, turn "I"
// into a dotless i under a Turkish locale and corrupt names.) The byte
// versions serve protocol texts: header names, charset labels, file endings.

#include <cstddef>
#include <string>
#include <string_view>

namespace Base {

constexpr char16_t ToUpperAscii(char16_t c) noexcept {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

constexpr char16_t ToLowerAscii(char16_t c) noexcept {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

constexpr char ToLowerAscii(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr bool HasLowerAscii(std::u16string_view text) noexcept {
  for (char16_t c : text)
    if (c >= u'a' && c <= u'z') return true;
  return false;
}

constexpr bool HasUpperAscii(std::u16string_view text) noexcept {
  for (char16_t c : text)
    if (c >= u'A' && c <= u'Z') return true;
  return false;
}

// Whether `text` equals `upper` once the ASCII letters of `text` are upper-cased.
constexpr bool EqualsUpperAscii(std::u16string_view text, std::u16string_view upper) noexcept {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (ToUpperAscii(text[i]) != upper[i]) return false;
  return true;
}

// Whether the two texts are equal once both are folded.
constexpr bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToUpperAscii(a[i]) != ToUpperAscii(b[i])) return false;
  return true;
}

// Whether `text` begins with `lower` once the ASCII letters of `text` are lower-cased.
template <class TChar>
constexpr bool StartsWithLowerAscii(std::basic_string_view<TChar> text,
                                    std::basic_string_view<TChar> lower) noexcept {
  if (text.size() < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (ToLowerAscii(text[i]) != lower[i]) return false;
  return true;
}

constexpr bool StartsWithLowerAscii(std::string_view text, std::string_view lower) noexcept {
  return StartsWithLowerAscii<char>(text, lower);
}

constexpr bool StartsWithLowerAscii(std::u16string_view text, std::u16string_view lower) noexcept {
  return StartsWithLowerAscii<char16_t>(text, lower);
}

inline std::u16string UpperCaseAscii(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) c = ToUpperAscii(c);
  return result;
}

inline std::u16string LowerCaseAscii(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) c = ToLowerAscii(c);
  return result;
}

inline std::string LowerCaseAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLowerAscii(c);
  return result;
}

}  // namespace Base
