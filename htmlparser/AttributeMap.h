#pragma once
// TAttributeMap: a node's attributes. Keys are unique and keep the order of
// their first insertion; storing under an existing key replaces the value in
// place. Small maps are searched in order; larger ones keep a hash index.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "HtmlString.h"

namespace HtmlTree {

class TAttributeMap {
 public:
  struct TEntry {
    HtmlString Key;
    HtmlString Value;
  };

  TAttributeMap() = default;
  TAttributeMap(const TAttributeMap&) = delete;
  TAttributeMap& operator=(const TAttributeMap&) = delete;

  size_t Count() const noexcept { return FEntries.size(); }
  bool Empty() const noexcept { return FEntries.empty(); }
  // Entries in insertion order.
  const std::vector<TEntry>& Entries() const noexcept { return FEntries; }

  // Makes room for `count` entries in all (a tag's attribute count, so that
  // filling the map takes one allocation).
  void Reserve(size_t count) { FEntries.reserve(count); }

  // The value under `key` (exact comparison), or nullptr.
  const HtmlString* Find(std::u16string_view key) const noexcept;
  // Stores `value` under `key`, replacing an earlier value in place.
  void Set(HtmlString key, HtmlString value);
  // Removes `key`; answers whether it was there.
  bool Remove(std::u16string_view key);

 private:
  static constexpr size_t kIndexFrom = 12;  // maps this large get a hash index
  ptrdiff_t IndexOf(std::u16string_view key) const noexcept;
  void RebuildIndex();

  std::vector<TEntry> FEntries;
  std::unique_ptr<std::unordered_map<std::u16string_view, size_t>> FIndex;  // key -> entry position
};

}  // namespace HtmlTree
