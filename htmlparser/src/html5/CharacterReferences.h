#pragma once
// Character references: the longest named reference that begins a text, and
// the code point a numeric reference stands for.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "NamedReferenceTable.h"

namespace HtmlTree::Html5 {

// The longest name of the table that `text` begins with (the bytes after
// "&"), or none: `reference` is null when no name matches.
struct NamedReferenceMatch {
  const NamedReference* reference = nullptr;
  std::size_t length = 0;  // bytes of `text` the name covers
};
NamedReferenceMatch MatchNamedReference(std::string_view text);

// What a numeric reference of `value` stands for: 0, surrogates and values
// past U+10FFFF become U+FFFD; 0x80-0x9F that Windows-1252 assigns become
// that character; everything else stands for itself. `value` is already
// clamped by the reader (anything past 0x10FFFF stays past it).
char32_t NumericReferenceCodePoint(std::uint32_t value);

}  // namespace HtmlTree::Html5
