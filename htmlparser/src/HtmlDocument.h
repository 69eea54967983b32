#pragma once
// THtmlDocument: what the nodes of one parse (or of one tree made by hand)
// share, and what a document stores.
//
// What a document stores:
// - its source as bytes (SourceText.h): the UTF-8 it was given, or the
//   encoding of the UTF-16 text it was given. Nothing is decoded while
//   parsing; texts are decoded when a caller asks for them.
// - a table of nodes, twelve bytes each (TNode): where the node's token
//   begins in the source, where its subtree ends, and its name and flags.
//   The tree is implicit: the parser numbers the nodes in document order, so
//   a node's subtree is the run of numbers from the node to its End, its
//   first child is the next number, and a child's next sibling is the
//   child's End. Everything else is read again from the source when asked
//   for: where a token ends (so its texts), a tag's attributes, a node's
//   line and column.
// - the node objects (THtmlElement) that callers hold, walk to or query:
//   made when first asked for, one per node, and kept by the document.
// - what callers changed or made (texts, attributes, names, children, nodes
//   made by hand), beside the table, for the nodes concerned.
// - the few things worked out on request: the line index, the parents of
//   the parsed nodes, the offsets of the end tags that closed elements, the
//   end-tag nodes made so far.
//
// Lifetime: the document is counted. Every counted reference to one of its
// nodes is also a hold on the document, so the document, and with it every
// node it holds, lives until the last reference to the last of its nodes goes.
// Then the document returns its memory in one piece (DocumentMemory.h).
//
// Not thread-safe: a document and its nodes belong to one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DocumentMemory.h"
#include "NameTable.h"
#include "SourceText.h"
#include "TagReader.h"
#include "base/OpenHashTable.h"
#include "htmlparser/HtmlParse.h"
#include "htmlparser/NodeView.h"

namespace HtmlTree {

class THtmlElement;

// No node, no offset, no number.
inline constexpr uint32_t kNone = UINT32_MAX;

// How a node's token ends, so where its source text ends (Tokenizer.h).
enum TTokenKind : uint32_t {
  tkNone = 0,        // not made from the source: its texts are its own
  tkText = 1,        // a text run: up to "<" or NUL
  tkMarkup = 2,      // a comment, CDATA section, processing instruction or document type
  tkTag = 3,         // a start or end tag: up to its ">"
  tkScriptBody = 4,  // a script body
  tkStyleBody = 5,   // a style body
  tkDocType = 6,     // a document type: up to its ">" like a comment; its own text is made from it
};

// One node of the table.
struct TNode {
  uint32_t Offset;  // where its token begins in the source; kNone when not made from it
  uint32_t
      End;  // the number after its subtree's last node (while the parser builds an open element: its parent)
  uint32_t Bits;  // the name (NodeBits::kName) and the flags below
};
static_assert(sizeof(TNode) == 12);

namespace NodeBits {
inline constexpr uint32_t kNameBits = 22;
inline constexpr uint32_t kName = (1u << kNameBits) - 1;
inline constexpr uint32_t kNameElsewhere = kName;  // the name's number is too large: it is in the extras
inline constexpr uint32_t kKindShift = kNameBits;
inline constexpr uint32_t kKind = 7u << kKindShift;     // TTokenKind
inline constexpr uint32_t nbClosed = 1u << 25;          // FClosed
inline constexpr uint32_t nbIsEndTag = 1u << 26;        // FIsCloseTag
inline constexpr uint32_t nbHasEndTag = 1u << 27;       // an end tag closed it, or AddChild gave it one
inline constexpr uint32_t nbChildList = 1u << 28;       // its children are in an explicit child list
inline constexpr uint32_t nbExtras = 1u << 29;          // it has extras (TNodeExtras)
inline constexpr uint32_t nbEndTagRendered = 1u << 30;  // rendered before its end-tag node was made
inline constexpr uint32_t nbObject = 1u << 31;          // its object has been made
}  // namespace NodeBits

inline constexpr TTokenKind KindOf(uint32_t bits) noexcept {
  return static_cast<TTokenKind>((bits & NodeBits::kKind) >> NodeBits::kKindShift);
}

// What a caller set on a node, or what a node not made from the source has.
struct TNodeExtras {
  std::u16string_view Content;       // with HasContent: the own text
  std::u16string_view Source;        // with HasSource: the source text
  TAttribute* Attributes = nullptr;  // with HasAttributes: the attributes (a growable array)
  uint32_t AttributeCount = 0;
  uint32_t AttributeCapacity = 0;
  TSourcePosition Position;  // with HasPosition
  TNameId Name = 0;          // when the table says kNameElsewhere
  bool HasContent = false;
  bool HasSource = false;
  bool HasAttributes = false;
  bool HasPosition = false;
};

// An explicit child list: made when a node's children change (AddChild,
// DetachChild) or are asked for by index. A detached child leaves an empty
// slot (kNone) until an index operation closes the gaps.
struct TChildList {
  std::vector<uint32_t> Slots;
  uint32_t Empty = 0;
};

// A node's attributes decoded into one text of the caller's (reused from
// node to node): keys folded to lower case, values' references decoded.
struct TDecodedAttributes {
  struct TItem {
    uint32_t KeyAt;
    uint32_t KeySize;
    uint32_t ValueAt;
    uint32_t ValueSize;
  };
  std::u16string Text;
  std::vector<TItem> Items;

  size_t Count() const noexcept { return Items.size(); }
  std::u16string_view Key(size_t i) const noexcept {
    return std::u16string_view(Text).substr(Items[i].KeyAt, Items[i].KeySize);
  }
  std::u16string_view Value(size_t i) const noexcept {
    return std::u16string_view(Text).substr(Items[i].ValueAt, Items[i].ValueSize);
  }
  void Clear() noexcept {
    Text.clear();
    Items.clear();
  }
  void Add(std::u16string_view key, std::u16string_view value) {
    const auto at = static_cast<uint32_t>(Text.size());
    Text += key;
    Text += value;
    Items.push_back({at, static_cast<uint32_t>(key.size()), static_cast<uint32_t>(at + key.size()),
                     static_cast<uint32_t>(value.size())});
  }
};

// What a document parsed by the HTML5 rules (TParseOptions::Html5) knows
// beside its node table.
struct THtml5Facts {
  bool Scripting = false;           // how the parse ran (a noscript's content is then raw text)
  uint8_t Quirks = 0;               // TQuirksMode
  std::vector<uint8_t> Namespaces;  // TNamespace, per parsed node
};

class THtmlDocument {
 public:
  // A document without source text, for nodes made by hand.
  static THtmlDocument* Create();
  // A document holding a copy of `bytes`, of kind `kind`.
  static THtmlDocument* FromBytes(std::string_view bytes, TSourceKind kind);
  // A document holding `bytes` themselves (no copy); its source is their
  // bytes from `start` (at most their size) on.
  static THtmlDocument* FromOwnedBytes(std::string&& bytes, size_t start, TSourceKind kind);
  // A document holding the UTF-16 text `text`, encoded (SourceText.h).
  static THtmlDocument* FromText(std::u16string_view text);

  THtmlDocument(const THtmlDocument&) = delete;
  THtmlDocument& operator=(const THtmlDocument&) = delete;

  // Every document starts with no hold; the first AddRef is its first.
  void AddRef() noexcept { ++FHolds; }
  // Releases one hold; answers true when that was the last, and the document
  // and all its nodes are gone.
  bool Release() noexcept {
    if (--FHolds != 0) return false;
    delete this;
    return true;
  }

  // ---- The source ----

  std::string_view Bytes() const noexcept { return {FBytes, FSize}; }
  TSourceKind Kind() const noexcept { return FKind; }
  // Whether the parse ran with TParseOptions::Lenient (its bodies are read so again).
  bool Lenient() const noexcept { return FLenient; }
  void SetLenient(bool lenient) noexcept { FLenient = lenient; }
  // Where the parse ended the text before its end (the offset of the NUL, or
  // of a lenient parse's dropped piece's "<"), and why, if it did.
  struct TCut {
    TTextCut::TReason Reason;
    uint32_t Offset;
  };
  std::optional<TCut> Cut() const noexcept { return FCut; }
  void SetCut(TTextCut::TReason reason, uint32_t offset) noexcept { FCut = TCut{reason, offset}; }
  // Reads every NUL of the source as U+FFFD (its three UTF-8 bytes), for a
  // lenient parse; the source is copied only when it holds one.
  void ReplaceNuls();
  // The facts of an HTML5 parse; nullptr for the parser's own rules.
  const THtml5Facts* Html5() const noexcept { return FHtml5.get(); }
  THtml5Facts& MakeHtml5Facts() {
    FHtml5 = std::make_unique<THtml5Facts>();
    return *FHtml5;
  }
  std::u16string Decode(std::string_view bytes) const { return DecodeSourceText(bytes, FKind); }
  void AppendDecoded(std::string_view bytes, std::u16string& out) const {
    AppendDecodedSource(bytes, FKind, out);
  }
  // The number of "<" in the source (counted while it was copied, or now).
  size_t LessThanCount() noexcept;
  // A decoded copy of `bytes` in the document's memory.
  std::u16string_view DecodeToMemory(std::string_view bytes);

  // The line and column of the source byte at `offset` (a token's start):
  // lines are counted by LF alone, columns in UTF-16 units, and every other
  // character (CR and TAB included) is one column. The first call indexes
  // the line feeds (and, for a source outside ASCII, the units).
  TSourcePosition PositionOf(uint32_t offset) const;
  // The position of a node: the one a caller set, else its token's; none
  // (0, 0) for a node not made from the source.
  TSourcePosition NodePosition(uint32_t number) const;

  TDocumentMemory& Memory() noexcept { return FMemory; }
  TNameTable& Names() noexcept { return FNames; }
  const TNameTable& Names() const noexcept { return FNames; }

  // ---- The node table ----

  uint32_t NodeCount() const noexcept { return FCount; }
  // The nodes numbered below this were made by the parser in document order:
  // their subtrees are runs of numbers.
  uint32_t ParsedCount() const noexcept { return FParsedCount; }
  TNode& Node(uint32_t number) noexcept { return FNodes[number]; }
  const TNode& Node(uint32_t number) const noexcept { return FNodes[number]; }
  // Room for `count` nodes in all before the table grows again.
  void ReserveNodes(size_t count);
  // Appends a node (not in any child list, no parent) and answers its number.
  uint32_t AddNode(uint32_t offset, uint32_t bits);
  // The parser's write access: room for ReserveNodes' count; Commit sets the count.
  TNode* NodeData() noexcept { return FNodes; }
  void CommitParsed(uint32_t count) noexcept { FCount = FParsedCount = count; }

  TNameId NameOf(uint32_t number) const noexcept {
    const uint32_t name = FNodes[number].Bits & NodeBits::kName;
    return name != NodeBits::kNameElsewhere ? name : FExtras.at(number).Name;
  }
  void SetName(uint32_t number, TNameId name);
  bool Has(uint32_t number, uint32_t bit) const noexcept { return (FNodes[number].Bits & bit) != 0; }
  void Set(uint32_t number, uint32_t bit) noexcept { FNodes[number].Bits |= bit; }
  void Clear(uint32_t number, uint32_t bit) noexcept { FNodes[number].Bits &= ~bit; }

  // The extras of a node, made when first asked for.
  TNodeExtras& Extras(uint32_t number);
  const TNodeExtras* FindExtras(uint32_t number) const noexcept;

  // ---- Texts of a node ----

  // The end of the node's token in the source (it must have one).
  uint32_t TokenEnd(uint32_t number) const;
  // The bytes of the node's token (empty when it has none).
  std::string_view TokenBytes(uint32_t number) const;
  // The own text and the source text as the document keeps them: a caller's
  // text (or one made from the source, for a document type), else source bytes.
  struct TText {
    std::u16string_view Own;  // with IsOwn
    std::string_view Bytes;   // otherwise: decode these
    bool IsOwn;
  };
  TText ContentOf(uint32_t number);
  TText SourceOf(uint32_t number);
  // Appends `text` to `out`, decoding its bytes when it has no own text.
  void AppendText(const TText& text, std::u16string& out) const;
  void AppendContent(uint32_t number, std::u16string& out);
  void AppendSource(uint32_t number, std::u16string& out);
  // The attributes as written (the tag's text read again); empty for a node
  // that is not a tag from the source.
  void RawAttributes(uint32_t number, std::vector<TRawAttribute>& out) const;
  // The attributes: the caller's when set, else the tag's decoded (keys
  // folded to lower case, values' references decoded, a later repeated key
  // replacing the earlier value in place), into `out`.
  void DecodedAttributes(uint32_t number, TDecodedAttributes& out);
  // The same as an array of the document's memory (made anew on every call;
  // the node's object keeps the one it asked for).
  std::span<const TAttribute> Attributes(uint32_t number);
  // The decoded value of the attribute `key` (lower case), without keeping
  // anything: false when the node has none.
  bool AttributeValue(uint32_t number, std::u16string_view key, std::u16string* value);

  // ---- Structure ----

  // Walks the children of a node in order:
  //   for (TChildCursor c = d.FirstChild(p); c.Child != kNone; d.NextChild(c)) ...
  struct TChildCursor {
    uint32_t Parent;
    uint32_t Child;  // the current child, or kNone at the end
    uint32_t Slot;   // its slot, in an explicit child list
  };
  TChildCursor FirstChild(uint32_t parent) const noexcept;
  void NextChild(TChildCursor& cursor) const noexcept;
  // The explicit child list of a node, made from its implicit children when
  // it has none yet.
  TChildList& ChildList(uint32_t parent);
  const TChildList* FindChildList(uint32_t parent) const noexcept;
  // Whether any child list has changed (AddChild, DetachChild): while none
  // has, the parsed nodes in number order are the tree in document order.
  bool StructureChanged() const noexcept { return FStructureChanged; }
  void NoteStructureChanged() noexcept { FStructureChanged = true; }

  // The parent a node was given (by the parser, AddChild or Create), living
  // or not; kNone for a root or an end-tag node made by the parser.
  uint32_t ParentOf(uint32_t number);
  // Whether the node has no parent (a root, or an end-tag node made by the parser).
  bool IsRoot(uint32_t number) const noexcept {
    return number < FParsedCount ? number == 0 : FAddedParents[number - FParsedCount] == kNone;
  }
  // Gives a node made after the parse its parent.
  void SetParent(uint32_t number, uint32_t parent);

  // The offset of the end tag that closed the parsed element `number` (it
  // has nbHasEndTag), found by reading the tokens again once for all.
  uint32_t EndTagOffset(uint32_t number);

  // End-tag nodes made so far: the one made for `element`, or kNone; the
  // element whose end tag `endTag` is, or kNone.
  uint32_t EndTagOf(uint32_t element) const noexcept;
  uint32_t HolderOf(uint32_t endTag) const noexcept;
  void SetEndTag(uint32_t element, uint32_t endTag);

  // ---- Objects ----

  // The object of a node, made now if it was not made before.
  THtmlElement* Object(uint32_t number);
  // The object of a node if it has been made, else nullptr.
  THtmlElement* FindObject(uint32_t number) const noexcept;
  // The read-only view of a node (NodeView.h), and what a view sees: its
  // document (nullptr for the empty view) and its node's number.
  TNodeView View(uint32_t number) noexcept { return TNodeView(*this, number); }
  static THtmlDocument* DocumentOf(const TNodeView& view) noexcept { return view.FDocument; }
  static uint32_t NumberOf(const TNodeView& view) noexcept { return view.FNumber; }

  // Whether the node lives: a reference holds it, or it sits in the child
  // list of a living node, or it is the end-tag node of a living element.
  bool IsAlive(uint32_t number);
  // Notes that a node can have died (a node was detached, or made outside
  // every child list, or a root lost its last reference).
  void NoteDeaths() noexcept { FDeathsPossible = true; }

 private:
  friend struct std::default_delete<THtmlDocument>;  // a document being made goes if making it fails

  THtmlDocument();
  ~THtmlDocument();
  void AllocateSource(size_t bytes);
  void BuildParents();
  void FindEndTagOffsets();
  void IndexLines() const;
  // The stretch of a tag's text that holds its attributes; false for a node that is no tag from the source.
  bool AttributeText(uint32_t number, size_t& begin, size_t& end) const;
  uint32_t UnitsBefore(uint32_t offset) const;
  void GrowNodes(size_t atLeast);

  int64_t FHolds = 0;
  // The source: FSize bytes at FBytes, followed by one NUL byte.
  const char* FBytes = nullptr;
  size_t FSize = 0;
  size_t FSourceBlockSize = 0;  // the size of the source's block (SystemMemory.h); 0: no block
  std::string FAdopted;         // the source when it was handed over
  static constexpr size_t kUncounted = SIZE_MAX;
  size_t FLessThans = kUncounted;
  TSourceKind FKind = TSourceKind::Utf8;
  bool FLenient = false;
  std::optional<TCut> FCut;
  std::unique_ptr<THtml5Facts> FHtml5;
  bool FStructureChanged = false;
  bool FDeathsPossible = false;

  TDocumentMemory FMemory;
  TNameTable FNames;

  TNode* FNodes = nullptr;
  uint32_t FCount = 0;
  uint32_t FParsedCount = 0;
  size_t FCapacity = 0;
  size_t FNodesBlockSize = 0;

  std::unordered_map<uint32_t, TNodeExtras> FExtras;
  std::unordered_map<uint32_t, TChildList> FChildLists;
  std::vector<uint32_t> FParsedParents;  // once built: the parser's parent of each parsed node
  std::vector<uint32_t> FAddedParents;   // the parent of each node made after the parse
  std::vector<uint32_t> FEndTagOffsets;  // once found: per parsed node, kNone or its end tag's offset
  std::unordered_map<uint32_t, uint32_t> FEndTags;  // element -> its end-tag node
  std::unordered_map<uint32_t, uint32_t> FHolders;  // end-tag node -> element
  // Reused from node to node while attributes are decoded (no allocation
  // per node): the tag's attributes as written, and as decoded.
  std::vector<TRawAttribute> FRawScratch;
  TDecodedAttributes FDecodedScratch;

  // The objects, by node number.
  struct TObjectSlot {
    uint32_t Number = kNone;
    THtmlElement* Object = nullptr;
  };
  struct TObjectRules {
    static size_t HashOf(uint32_t number) noexcept { return number * 0x9E3779B1u; }
    static bool IsFree(const TObjectSlot& slot) noexcept { return slot.Number == kNone; }
    static size_t Hash(const TObjectSlot& slot) noexcept { return HashOf(slot.Number); }
  };
  Base::TOpenHashTable<TObjectSlot, TObjectRules> FObjects;

  // Positions: the offsets of the LFs, and for a source outside ASCII the
  // UTF-16 units before every kUnitStep-th byte (taken at the next sequence start).
  struct TUnitMark {
    uint32_t Offset;
    uint32_t Units;
  };
  static constexpr uint32_t kUnitStep = 1024;
  mutable std::vector<uint32_t> FLineFeeds;
  mutable std::vector<TUnitMark> FUnitMarks;
  mutable bool FLinesIndexed = false;
  mutable bool FAscii = false;
};

// Holds a document for the length of a scope.
class TDocumentHold {
 public:
  explicit TDocumentHold(THtmlDocument& document) noexcept : FDocument(document) { FDocument.AddRef(); }
  ~TDocumentHold() { FDocument.Release(); }
  TDocumentHold(const TDocumentHold&) = delete;
  TDocumentHold& operator=(const TDocumentHold&) = delete;

 private:
  THtmlDocument& FDocument;
};

}  // namespace HtmlTree
