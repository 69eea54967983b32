#pragma once
// The attributes of a tag as its text writes them, before the tag reader
// folds their keys and decodes their values: what a program needs that shows
// or keeps the page's own spelling (TNodeView::Source() is a tag's text).

#include <string_view>
#include <vector>

namespace HtmlTree {

// One attribute as written: both texts are slices of the tag text (quotes
// removed, references not yet decoded).
struct TAttributeItem {
  std::u16string_view Key;
  std::u16string_view Value;
};
using TAttributeList = std::vector<TAttributeItem>;

// The attributes of the tag token `Tag` ("<a href=...>") as written: keys
// as written, values with their quotes removed and references not decoded,
// in source order, duplicates included. Slices of `Tag`.
TAttributeList ReadAttributesAsWritten(std::u16string_view Tag);

}  // namespace HtmlTree
