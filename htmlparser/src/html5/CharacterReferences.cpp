#include "CharacterReferences.h"

#include <algorithm>
#include <array>

namespace HtmlTree::Html5 {

NamedReferenceMatch MatchNamedReference(std::string_view text) {
  // The names beginning with text's first k bytes form one range of the
  // sorted table; each further byte narrows it. The range's first name is
  // exactly those k bytes when such a name exists.
  const NamedReference* low = kNamedReferences.data();
  const NamedReference* high = low + kNamedReferences.size();
  NamedReferenceMatch match;
  for (std::size_t k = 0; k < text.size() && low != high; ++k) {
    const char byte = text[k];
    low = std::lower_bound(low, high, byte, [k](const NamedReference& entry, char value) {
      return entry.name.size() <= k || entry.name[k] < value;
    });
    high = std::upper_bound(low, high, byte, [k](char value, const NamedReference& entry) {
      return entry.name.size() > k && value < entry.name[k];
    });
    if (low != high && low->name.size() == k + 1) {
      match = {low, k + 1};
    }
  }
  return match;
}

char32_t NumericReferenceCodePoint(std::uint32_t value) {
  static constexpr std::array<char16_t, 32> kWindows1252 = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0xFFFD;
  }
  if (value >= 0x80 && value <= 0x9F) {
    return kWindows1252[value - 0x80];
  }
  return value;
}

}  // namespace HtmlTree::Html5
