/*
 * Maps a lower-case element name to its Tag number by binary search in a table built at compile
 * time from the HTML5_TAGS list.
 */
#include "Tags.h"

#include <algorithm>
#include <array>
#include <utility>

namespace HtmlTree::Html5 {

namespace {

using Entry = std::pair<std::string_view, Tag>;

constexpr auto SortedTags() {
  std::array kTags = {
#define HTML5_TAG_ENTRY(tag, name) Entry{name, Tag::k##tag},
      HTML5_TAGS(HTML5_TAG_ENTRY)
#undef HTML5_TAG_ENTRY
  };
  // The search in TagOf needs this byte order; sorting here means the list itself may stand in any
  // order.
  std::sort(kTags.begin(), kTags.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
  return kTags;
}

constexpr auto kSortedTags = SortedTags();

}  // namespace

Tag TagOf(std::string_view lowerName) {
  const auto found =
      std::lower_bound(kSortedTags.begin(), kSortedTags.end(), lowerName,
                       [](const Entry& entry, std::string_view name) { return entry.first < name; });
  return found != kSortedTags.end() && found->first == lowerName ? found->second : Tag::kOther;
}

}  // namespace HtmlTree::Html5
