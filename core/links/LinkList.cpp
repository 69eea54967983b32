#include "LinkList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/text/CaseFold.h"

namespace Quorvane {

namespace {

bool HasLineBreak(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; });
}

// What one pass over a text finds out.
struct TTextHash {
  size_t Hash;
  bool Ascii;      // every unit is ASCII
  bool LineBreak;  // a unit is CR or LF
};

// A hash of the UTF-16 units with A-Z taken as a-z (so a folded text and an
// ASCII text not yet folded hash alike): four units at a time, their A-Z
// lowered in all four lanes at once, each step a multiply, mixed at the end
// so that the low bits (the table's index) depend on every unit. The same
// pass notes units outside ASCII and units below 0x0E (a line break is one
// of those, rarely met: only then are the units looked at again).
TTextHash HashLowered(std::u16string_view text) noexcept {
  constexpr uint64_t kLanes = 0x0001000100010001u;
  auto lowered = [](uint64_t word) {
    // In each lane: 0x80 when its low seven bits are 'A' (0x41) or more, and
    // not when they are '[' (0x5B) or more, and not when the unit is
    // outside ASCII (a bit of 0xFF80 set); then 0x20 is added by OR.
    const uint64_t low = word & (kLanes * 0x7F);
    const uint64_t fromA = (low + kLanes * 0x3F) & (kLanes * 0x80);
    const uint64_t fromBracket = (low + kLanes * 0x25) & (kLanes * 0x80);
    const uint64_t outside = ((((word & (kLanes * 0xFF80)) >> 7) + kLanes * 0x1FF) & (kLanes * 0x200)) >> 2;
    return word | ((fromA & ~fromBracket & ~outside) >> 2);
  };
  uint64_t hash = 0x9E3779B97F4A7C15u ^ text.size();
  uint64_t high = 0;      // the bits of 0xFF80 seen in any unit
  uint64_t controls = 0;  // nonzero when a unit is below 0x0E (a lane's borrow shows it)
  size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    high |= word & (kLanes * 0xFF80);
    controls |= (word - kLanes * 0x0E) & ~word & (kLanes << 15);
    hash = (hash ^ lowered(word)) * 0xbf58476d1ce4e5b9u;
    hash ^= hash >> 31;
  }
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    high |= c & 0xFF80;
    controls |= c < 0x0E;
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    hash = (hash ^ c) * 0x94d049bb133111ebu;
  }
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9u;
  return {static_cast<size_t>(hash ^ (hash >> 32)), high == 0, controls != 0 && HasLineBreak(text)};
}

// The hash of the folded form of `text`: an ASCII text is folded as it is
// hashed; another is folded into `scratch` and hashed again.
TTextHash FoldedHash(std::u16string_view text, std::u16string& scratch) {
  const TTextHash first = HashLowered(text);
  if (first.Ascii) return first;
  FoldCaseInto(text, scratch);
  return {HashLowered(scratch).Hash, false, first.LineBreak};
}

}  // namespace

bool TLinkList::Contains(std::u16string_view text) const {
  if (FSlots.Count() == 0) return false;
  std::u16string scratch;
  const TTextHash folded = FoldedHash(text, scratch);
  return !folded.LineBreak && FindSlot(text, folded.Hash).Line != kFreeSlot;
}

void TLinkList::Append(std::u16string_view text) {
  // Cut at each line break: CR LF, a lone LF or a lone CR.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    const std::u16string_view line = text.substr(start, i - start);
    AppendLine(line, FoldedHash(line, FScratch).Hash);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  const std::u16string_view last = text.substr(start);
  AppendLine(last, FoldedHash(last, FScratch).Hash);
}

bool TLinkList::AppendUnlessListed(std::u16string_view text) {
  const TTextHash folded = FoldedHash(text, FScratch);
  if (folded.LineBreak) {
    Append(text);  // it equals no single line
    return true;
  }
  if (FindSlot(text, folded.Hash).Line != kFreeSlot) return false;
  AppendLine(text, folded.Hash);
  return true;
}

void TLinkList::Clear() {
  FLines.clear();
  FSlots = {};
}

void TLinkList::Reserve(size_t lines) {
  FLines.reserve(FLines.size() + lines);
  FSlots.Reserve(lines);
}

std::vector<std::u16string> TLinkList::TakeLines() {
  std::vector<std::u16string> lines = std::exchange(FLines, {});
  Clear();
  return lines;
}

const TLinkList::TSlot& TLinkList::FindSlot(std::u16string_view text, size_t hash) const {
  return FSlots.Lookup(hash, [&](const TSlot& slot) {
    return slot.Hash == hash && EqualIgnoringCase(FLines[slot.Line], text);
  });
}

// A piece of a value equal to a listed line is listed again but not entered.
void TLinkList::AppendLine(std::u16string_view line, size_t hash) {
  const size_t index = FLines.size();
  FSlots.FindOrAdd(
      hash,
      [&](const TSlot& slot) { return slot.Hash == hash && EqualIgnoringCase(FLines[slot.Line], line); },
      [&] {
        return TSlot{hash, index};
      });
  FLines.emplace_back(line);
}

}  // namespace Quorvane
