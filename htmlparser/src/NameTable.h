#pragma once
// Node names as numbers. Every node name a document uses ("DIV", "#TEXT",
// "MY-WIDGET") gets a number, so that nodes, the tree builder and the
// selector matcher compare names by number. Names are kept folded to upper
// case, as nodes carry them; two names are equal exactly when their numbers
// are.
//
// The special names and the common tag names have fixed numbers, the same in
// every document (the static names); every other name gets the next free
// number of its document's own table when the document first meets it.
//
// Names are looked up by their bytes as the source writes them (UTF-8, or
// the encoding of a UTF-16 text: SourceText.h) or by UTF-16 text; both give
// the number of the same UTF-16 name. A name of up to sixteen ASCII bytes,
// which nearly every name is, is looked up as two 64-bit words (NameKey.h):
// its bytes as written when met that way before, else folded; any other
// name through its UTF-16 text.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "NameKey.h"
#include "SourceText.h"
#include "base/OpenHashTable.h"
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

  // The number of the name the source bytes [name, name + size) write (of a
  // source of kind `kind`), its ASCII letters upper-cased; a name met for the
  // first time is added. `readable` is the end of the bytes that may be read
  // (at least name + size): the lookup may read up to 16 bytes from `name`.
  TNameId Intern(const char* name, size_t size, const char* readable, TSourceKind kind);
  // The same without adding: kNoName for a name the document never met.
  TNameId Find(const char* name, size_t size, const char* readable, TSourceKind kind) const;

  // The number of the UTF-16 `name` once its ASCII letters are upper-cased;
  // a name met for the first time is added.
  TNameId Intern(std::u16string_view name);
  // The number of `name` (compared with its ASCII letters upper-cased), or
  // kNoName when the document has never met it.
  TNameId Find(std::u16string_view name) const;

  const TNameEntry& Entry(TNameId id) const noexcept {
    return id < kStaticCount ? kStaticEntries[id] : FEntries[id - kStaticCount];
  }
  std::u16string_view Text(TNameId id) const noexcept { return Entry(id).Text; }
  uint8_t Flags(TNameId id) const noexcept { return Entry(id).Flags; }

  // The number of names the document knows: numbers run from 0 to Count() - 1.
  TNameId Count() const noexcept { return kStaticCount + static_cast<TNameId>(FEntries.size()); }

  static const TNameId kStaticCount;

  // A short ASCII name as a key: up to sixteen bytes in two words, folded
  // or as written.
  using TShortKey = NameKeys::TNameKey;

 private:
  TNameId InternOther(const char* name, size_t size, const char* readable, TSourceKind kind);
  // The number of a short name the document has met, by its folded key or
  // a way of writing it met before; or kNoName.
  TNameId FindMet(const TShortKey& key) const noexcept;
  static const TNameEntry* const kStaticEntries;  // the static names' entries, by number
  TNameId Add(std::u16string_view upper);
  // The number of a short name, or kNoName; with `enter`, a static name
  // found is entered in the document's table (which changes no answer).
  TNameId FindShort(const TShortKey& key, bool enter) const;
  void Enter(const TShortKey& key, TNameId id) const;
  TNameId FindLong(std::u16string_view upper) const;

  struct TSlot {
    TShortKey Key{};
    TNameId Id = kNoName;
  };
  struct TSlotRules {
    static bool IsFree(const TSlot& slot) noexcept { return slot.Id == kNoName; }
    static size_t Hash(const TSlot& slot) noexcept { return NameKeys::Mix(slot.Key); }
  };
  TDocumentMemory& FMemory;
  std::vector<TNameEntry> FEntries;  // the document's own names, numbered from kStaticCount
  // The short names the document met (its own and the static ones), by
  // their folded keys and by each way of writing them the tokenizer met.
  // Entering a static name changes no answer, so the lookups that do it are
  // const.
  mutable Base::TOpenHashTable<TSlot, TSlotRules, 64> FShort;
  std::unordered_map<std::u16string, TNameId> FLong;  // the document's other names, by upper-case text
};

// The tokenizer's lookup of every start tag. A name met before, written the
// same way, is found by its bytes as they stand; InternOther finds the rest
// by the folded key and enters the new way of writing beside it. (A key as
// written with a lower-case letter never equals a folded key, and one
// without is its own folded key, so no key stands for two names.) It stays
// in the tokenizer's loop: left to itself, the compiler calls it there,
// which costs about 1% of a parse's instructions.
[[gnu::always_inline]] inline TNameId TNameTable::Intern(const char* name, size_t size, const char* readable,
                                                         TSourceKind kind) {
  TShortKey written;
  if (size <= 16 && NameKeys::WrittenKeyOfBytes(name, size, readable, written))
    if (const TNameId id = FindMet(written); id != kNoName) return id;
  return InternOther(name, size, readable, kind);
}

inline TNameId TNameTable::FindMet(const TShortKey& key) const noexcept {
  return FShort.Lookup(NameKeys::Mix(key), [&key](const TSlot& s) { return s.Key == key; }).Id;
}

}  // namespace HtmlTree
