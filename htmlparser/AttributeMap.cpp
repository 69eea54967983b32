/*
 * Looks attributes up by a linear scan until the twelfth entry builds a hash index, which later
 * insertions and removals keep in step with the entry vector.
 */
#include "AttributeMap.h"

namespace HtmlTree {

ptrdiff_t TAttributeMap::IndexOf(std::u16string_view key) const noexcept {
  if (FIndex) {
    auto it = FIndex->find(key);
    return it == FIndex->end() ? -1 : static_cast<ptrdiff_t>(it->second);
  }
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Key.View() == key) return static_cast<ptrdiff_t>(i);
  return -1;
}

// The pointer leads into the entry vector, so adding or removing an entry can invalidate it.
const HtmlString* TAttributeMap::Find(std::u16string_view key) const noexcept {
  ptrdiff_t i = IndexOf(key);
  return i < 0 ? nullptr : &FEntries[static_cast<size_t>(i)].Value;
}

void TAttributeMap::Set(HtmlString key, HtmlString value) {
  ptrdiff_t i = IndexOf(key.View());
  if (i >= 0) {
    FEntries[static_cast<size_t>(i)].Value = std::move(value);
    return;
  }
  FEntries.push_back({std::move(key), std::move(value)});
  if (FIndex) {
    // The view comes from the stored key because the parameter has been moved from.
    FIndex->emplace(FEntries.back().Key.View(), FEntries.size() - 1);
  } else if (FEntries.size() >= kIndexFrom) {
    RebuildIndex();
  }
}

bool TAttributeMap::Remove(std::u16string_view key) {
  ptrdiff_t i = IndexOf(key);
  if (i < 0) return false;
  FEntries.erase(FEntries.begin() + i);
  // Erasing entry 3 moves entry 4 to position 3, so stored positions must be recomputed; the index
  // stays even below twelve entries.
  if (FIndex) RebuildIndex();
  return true;
}

void TAttributeMap::RebuildIndex() {
  // The views point into the keys' own buffers, which do not move when the
  // entry vector grows, so the index stays valid across push_back.
  FIndex = std::make_unique<std::unordered_map<std::u16string_view, size_t>>();
  FIndex->reserve(FEntries.size() * 2);
  for (size_t i = 0; i < FEntries.size(); ++i) FIndex->emplace(FEntries[i].Key.View(), i);
}

}  // namespace HtmlTree
