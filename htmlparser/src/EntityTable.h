#pragma once
// The entity table: the 252 character entity references of HTML 4.01 (the
// Latin-1, symbol and special sets), keyed by the whole reference text with
// its ampersand and semicolon ("&amp;"), spelled as the standard spells them.
// One row differs from the standard: "&nbsp;" stands for a plain space
// (U+0020). The table is a constant, sorted by key, built at compile time;
// DecodeEntities (htmlparser/Entities.h) reads it.

#include <array>
#include <cstddef>
#include <string_view>

namespace HtmlTree {

struct TEntityEntry {
  std::u16string_view Key;  // "&name;", case as in the standard
  char16_t Char;            // the one UTF-16 character it stands for
};

inline constexpr size_t kEntityCount = 252;
// Sorted by Key (UTF-16 code-unit order); keys are unique.
extern const std::array<TEntityEntry, kEntityCount> EntityTable;

// The character of the named reference `key` ("&name;"), compared exactly;
// U+0000 when the table has no such key.
char16_t LookupEntity(std::u16string_view key) noexcept;

}  // namespace HtmlTree
