#pragma once
// The link box: the lines a link command lists, each only once, letter case
// ignored.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/OpenHashTable.h"

namespace Quorvane {

// The link box: a list of lines, each without line breaks, with a hash set of
// the distinct lines keyed by their case-folded forms (CaseFold.h), so that
// the duplicate test takes constant time. The members that compare lines fold
// them, and raise ELibraryError (SharedLibrary.h) when a text needs ICU and ICU
// cannot be loaded; so does ExtractLinks.
class TLinkList {
 public:
  // Whether some line equals `text`, letter case ignored. A text holding a
  // line break (CR LF, LF or CR) never equals a single line.
  bool Contains(std::u16string_view text) const;

  // Appends `text` unless Contains(text); answers whether it appended. The
  // first form met of a line is the one kept. A text is cut at each line
  // break (CR LF, LF or CR), and each piece becomes a line: a text ending in
  // a line break ends with an empty line; the empty text is one empty line.
  bool AppendUnlessListed(std::u16string_view text);

  // Makes room for `lines` more lines without growing on the way.
  void Reserve(size_t lines);

  // The number of lines.
  size_t Count() const noexcept { return FLines.size(); }
  // Hands the lines over, leaving the list empty.
  std::vector<std::u16string> TakeLines();

 private:
  // Appends `text` as new last lines, cut at its line breaks.
  void Append(std::u16string_view text);
  void Clear();
  static constexpr size_t kFreeSlot = static_cast<size_t>(-1);
  // One entry of the set of distinct lines.
  struct TSlot {
    size_t Hash = 0;          // hash of the line's folded form
    size_t Line = kFreeSlot;  // index into FLines; kFreeSlot: unused
  };
  struct TSlotRules {
    static bool IsFree(const TSlot& slot) noexcept { return slot.Line == kFreeSlot; }
    static size_t Hash(const TSlot& slot) noexcept { return slot.Hash; }
  };

  // The slot holding a line equal to `text` (case ignored; `hash` is the hash
  // of its folded form), or a free slot.
  const TSlot& FindSlot(std::u16string_view text, size_t hash) const;
  // Appends `line` (no line break in it); `hash` is the hash of its folded form.
  void AppendLine(std::u16string_view line, size_t hash);

  std::vector<std::u16string> FLines;                  // in order of appending
  Base::TOpenHashTable<TSlot, TSlotRules, 64> FSlots;  // one entry per distinct line
  std::u16string FScratch;                             // the folded form of a text outside ASCII being hashed
};

}  // namespace Quorvane
