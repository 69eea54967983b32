/*
 * Finds a tag name's flags by a linear search of TagClassTable in any ASCII case, answering 0 for
 * names not listed.
 */
#include "TagClasses.h"

#include "base/AsciiCase.h"

namespace HtmlTree {

namespace {

constexpr size_t LongestName() {
  size_t longest = 0;
  for (const TTagClassEntry& entry : TagClassTable)
    if (entry.Name.size() > longest) longest = entry.Name.size();
  return longest;
}
constexpr size_t kLongestName = LongestName();
// Guards the literal 2 in GetTagClass: a shorter table name fails the build instead of never
// matching.
static_assert([] {
  for (const TTagClassEntry& entry : TagClassTable)
    if (entry.Name.size() < 2) return false;
  return true;
}());

}  // namespace

uint16_t GetTagClass(std::u16string_view Name) noexcept {
  if (Name.size() > kLongestName || Name.size() < 2) return 0;  // every void name has 2 to 7 letters
  for (const TTagClassEntry& entry : TagClassTable)
    if (Base::EqualsUpperAscii(Name, entry.Name)) return entry.Flags;
  return 0;
}

}  // namespace HtmlTree
