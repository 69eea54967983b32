#pragma once
// The named character references of HTML: each name as written after "&"
// (with its ";" where the name has one; the legacy names appear both with and
// without it) and the one or two code points it stands for. Sorted by the
// names' bytes, so a prefix narrows to a range (CharacterReferences.cpp).

#include <array>
#include <string_view>

namespace HtmlTree::Html5 {

struct NamedReference {
  std::string_view name;
  char32_t first;
  char32_t second;  // 0 when the name stands for one code point
};

extern const std::array<NamedReference, 2231> kNamedReferences;

}  // namespace HtmlTree::Html5
