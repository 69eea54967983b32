#include "LinkList.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/text/CaseFold.h"

namespace Quorvane {

namespace {

bool HasLineBreak(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; });
}

size_t HashOf(std::u16string_view text) noexcept { return std::hash<std::u16string_view>{}(text); }

constexpr size_t kFirstTableSize = 64;

}  // namespace

bool TLinkList::Contains(std::u16string_view text) const {
  if (FSlots.empty() || HasLineBreak(text)) return false;
  return FSlots[FindSlot(text, HashOf(FoldCase(text)))].Line != kFreeSlot;
}

void TLinkList::Append(std::u16string_view text) {
  // Cut at each line break: CR LF, a lone LF or a lone CR.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    const std::u16string_view line = text.substr(start, i - start);
    FoldCaseInto(line, FScratch);
    AppendFoldedLine(line);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  const std::u16string_view last = text.substr(start);
  FoldCaseInto(last, FScratch);
  AppendFoldedLine(last);
}

bool TLinkList::AppendUnlessListed(std::u16string_view text) {
  if (HasLineBreak(text)) {
    Append(text);  // it equals no single line
    return true;
  }
  FoldCaseInto(text, FScratch);
  if (!FSlots.empty() && FSlots[FindSlot(text, HashOf(FScratch))].Line != kFreeSlot) return false;
  AppendFoldedLine(text);
  return true;
}

void TLinkList::Clear() {
  FLines.clear();
  FSlots.clear();
  FUsed = 0;
}

void TLinkList::Reserve(size_t lines) {
  FLines.reserve(FLines.size() + lines);
  size_t size = std::max(FSlots.size(), kFirstTableSize);
  while (size / 2 < FUsed + lines && size < (static_cast<size_t>(-1) >> 2)) size *= 2;
  if (size != FSlots.size()) Rehash(size);
}

std::vector<std::u16string> TLinkList::TakeLines() {
  std::vector<std::u16string> lines = std::exchange(FLines, {});
  Clear();
  return lines;
}

size_t TLinkList::FindSlot(std::u16string_view text, size_t hash) const {
  const size_t mask = FSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (slot.Line == kFreeSlot) return i;
    if (slot.Hash == hash && EqualIgnoringCase(FLines[slot.Line], text)) return i;
  }
}

void TLinkList::AppendFoldedLine(std::u16string_view line) {
  if (FSlots.empty()) FSlots.resize(kFirstTableSize);
  const size_t hash = HashOf(FScratch);
  const size_t slot = FindSlot(line, hash);
  FLines.emplace_back(line);
  if (FSlots[slot].Line != kFreeSlot) return;  // a piece of a value equal to a listed line
  FSlots[slot] = TSlot{hash, FLines.size() - 1};
  if (++FUsed * 2 > FSlots.size()) Rehash(FSlots.size() * 2);
}

void TLinkList::Rehash(size_t size) {
  std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(size));
  const size_t mask = size - 1;
  for (const TSlot& entry : old) {
    if (entry.Line == kFreeSlot) continue;
    size_t i = entry.Hash & mask;
    while (FSlots[i].Line != kFreeSlot) i = (i + 1) & mask;
    FSlots[i] = entry;
  }
}

}  // namespace Quorvane
