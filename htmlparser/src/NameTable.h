#pragma once
// Node names as numbers. Every node name a document uses ("DIV", "#TEXT",
// "MY-WIDGET") gets a number, so that nodes, the tree builder and the
// selector matcher compare names by number. Names are stored folded to upper
// case, as nodes carry them; two names are equal exactly when their numbers
// are.
//
// The special names and the common tag names have fixed numbers, the same in
// every document (the static names); every other name gets the next free
// number of its document's own table when the document first meets it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "htmlparser/NameId.h"

namespace HtmlTree {

class TDocumentMemory;

// The fixed numbers the parser itself needs.
// (The node kinds' names come first: NameId.h.)
enum : TNameId {
  nmEmpty = nmDocument + 1,  // "": a tag without a name
  nmA,                       // "A"
  nmScriptTag,               // "SCRIPT": the element whose body is read raw
  nmStyleTag,                // "STYLE": likewise
};

// The flags of a name.
inline constexpr uint8_t nfVoid = 1;  // a void element: it never takes children (TagClasses.h)
inline constexpr uint8_t nfKind = 2;  // begins with "#": the sibling combinators pass such nodes over

struct TNameEntry {
  std::u16string_view Text;  // upper case; static, or owned by the document's memory
  uint8_t Flags;
};

class TNameTable {
 public:
  // Names added to the table are copied into `memory`, which must outlive the table.
  explicit TNameTable(TDocumentMemory& memory);

  // The number of `name` once its ASCII letters are upper-cased; a name met
  // for the first time is added.
  TNameId Intern(std::u16string_view name);

  // The number of the upper-case `name`, or kNoName when the document has
  // never met it (then no node of the document carries it).
  TNameId Find(std::u16string_view name) const noexcept;

  const TNameEntry& Entry(TNameId id) const noexcept {
    return id < kStaticCount ? StaticEntry(id) : FEntries[id - kStaticCount];
  }
  std::u16string_view Text(TNameId id) const noexcept { return Entry(id).Text; }
  uint8_t Flags(TNameId id) const noexcept { return Entry(id).Flags; }

  // The number of names the document knows: numbers run from 0 to Count() - 1.
  TNameId Count() const noexcept { return kStaticCount + static_cast<TNameId>(FEntries.size()); }

  static const TNameId kStaticCount;

 private:
  static const TNameEntry& StaticEntry(TNameId id) noexcept;
  void Grow();

  struct TSlot {
    uint32_t Hash = 0;
    TNameId Id = kNoName;
  };
  TDocumentMemory& FMemory;
  std::vector<TNameEntry> FEntries;  // the document's own names, numbered from kStaticCount
  std::vector<TSlot> FSlots;         // open addressing over FEntries; a power of two in size, or empty
};

}  // namespace HtmlTree
