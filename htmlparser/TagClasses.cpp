/*
 * Looks up a tag name, in either ASCII case, in TagClassTable and answers the flags of its entry,
 * or 0 when none matches. Length and first letter are compared before the whole name.
 */
#include "TagClasses.h"

namespace HtmlTree {

namespace {

constexpr size_t LongestName() {
  size_t longest = 0;
  for (const TTagClassEntry& entry : TagClassTable)
    if (entry.Name.size() > longest) longest = entry.Name.size();
  return longest;
}
constexpr size_t kLongestName = LongestName();
// Stops the build on a table name under 2 characters, which GetTagClass would turn away before
// searching.
static_assert([] {
  for (const TTagClassEntry& entry : TagClassTable)
    if (entry.Name.size() < 2) return false;
  return true;
}());

// Whether `name` equals the upper-case `entry` once its ASCII letters are upper-cased.
bool EqualsFolded(std::u16string_view name, std::u16string_view entry) noexcept {
  // Bounded by the length of `name` alone, so callers must compare the sizes first.
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
    if (c != entry[i]) return false;
  }
  return true;
}

}  // namespace

uint16_t GetTagClass(std::u16string_view Name) noexcept {
  if (Name.size() > kLongestName || Name.size() < 2) return 0;  // every void name has 2 to 7 letters
  char16_t first = Name[0];
  if (first >= u'a' && first <= u'z') first = static_cast<char16_t>(first - (u'a' - u'A'));
  for (const TTagClassEntry& entry : TagClassTable)
    if (entry.Name.size() == Name.size() && entry.Name[0] == first && EqualsFolded(Name, entry.Name))
      return entry.Flags;
  return 0;
}

}  // namespace HtmlTree
