#pragma once
// Character references: the entity table and DecodeEntities.
//
// EntityTable holds the 252 character entity references of HTML 4.01 (the
// Latin-1, symbol and special sets), keyed by the whole reference text with
// its ampersand and semicolon ("&amp;"), spelled as the standard spells them.
// One row differs from the standard: "&nbsp;" stands for a plain space
// (U+0020). The table is a constant, sorted by key, built at compile time.

#include <array>
#include <cstdint>
#include <string>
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

// Decodes the named and numeric character references of `text` in one pass:
// 1. A text of three characters or fewer, or without "&", comes back as is.
// 2. At each "&", the stretch up to the next ";" is the reference. When
//    there is no ";" after it, the "&" is copied.
// 3. "&#digits;" and "&#xhex;" ("x" or "X") give the code point of the last
//    unbroken run of digits: one UTF-16 unit up to U+FFFF, a surrogate pair
//    up to U+10FFFF, U+FFFD above. No digits at all give U+0000.
// 4. A named reference is looked up exactly as written and, failing that,
//    with its ASCII letters lower-cased.
// 5. Anything else: the "&" alone is copied and the scan goes on right after it.
// Text produced by a reference is never decoded again. Runs in linear time.
std::u16string DecodeEntities(std::u16string_view text);

// The same, appending the decoded text to `out`.
void AppendDecodedEntities(std::u16string_view text, std::u16string& out);

}  // namespace HtmlTree
