#pragma once
// THtmlDocument: what the nodes of one parse (or of one tree made by hand)
// share: the source text, the memory that holds every node and every text
// that is not a slice of the source, the table of node names, and the few
// things made only on request (line numbers, end-tag nodes).
//
// Lifetime: the document is counted. Every counted reference to one of its
// nodes is also a hold on the document, so the document, and with it every
// node it holds, lives until the last reference to the last of its nodes goes.
// Then the document returns its memory in one piece (DocumentMemory.h).
// Nodes never outlive their document and never link to another document's
// nodes, so no link from one node to another can dangle.
//
// Not thread-safe: a document and its nodes belong to one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DocumentMemory.h"
#include "NameTable.h"
#include "htmlparser/HtmlElement.h"

namespace HtmlTree {

class THtmlDocument {
 public:
  // A document without source text, for nodes made by hand.
  static THtmlDocument* Create();
  // A document holding a copy of `source`.
  static THtmlDocument* FromText(std::u16string_view source);
  // A document holding `source` itself (no copy).
  static THtmlDocument* FromOwnedText(std::u16string&& source);
  // A document holding the UTF-8 `bytes` decoded (Utf8.h): no text in between.
  static THtmlDocument* FromUtf8(std::string_view bytes);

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

  std::u16string_view Source() const noexcept { return {FSource, FSourceSize}; }
  TDocumentMemory& Memory() noexcept { return FMemory; }
  TNameTable& Names() noexcept { return FNames; }
  const TNameTable& Names() const noexcept { return FNames; }

  // The line and column of the source character at the 0-based `offset`:
  // lines are counted by LF alone, and every other character (CR and TAB
  // included) is one column. The first call indexes the source's line feeds.
  TSourcePosition PositionOf(uint32_t offset) const;

  // Keeps a position given by a caller rather than taken from the source;
  // answers its number for ExplicitPosition.
  uint32_t AddPosition(TSourcePosition position);
  TSourcePosition ExplicitPosition(uint32_t number) const noexcept { return FPositions[number]; }

  // Nodes that nothing holds any more, waiting to be marked dead with
  // everything only they held (THtmlElement settles them): marking walks the
  // nodes, so it waits until a dead mark is read, and a document that dies
  // first never walks at all.
  bool HasDying() const noexcept { return !FDying.empty(); }
  void NoteDying(THtmlElement* node) { FDying.push_back(node); }
  std::vector<THtmlElement*> TakeDying() noexcept { return std::exchange(FDying, {}); }
  size_t DyingCount() const noexcept { return FDying.size(); }

  // End-tag nodes, made when first asked for (THtmlElement::GetEndTag): the
  // one made for `element`, or nullptr; the element whose end tag `endTag` is.
  THtmlElement* EndTagOf(const THtmlElement* element) const noexcept;
  THtmlElement* HolderOf(const THtmlElement* endTag) const noexcept;
  void SetEndTag(THtmlElement* element, THtmlElement* endTag);

 private:
  friend struct std::default_delete<THtmlDocument>;  // a document being made goes if making it fails

  THtmlDocument();
  ~THtmlDocument();
  // Room for `units` source characters (not filled in).
  void AllocateSource(size_t units);

  int64_t FHolds = 0;
  const char16_t* FSource = nullptr;
  size_t FSourceSize = 0;
  size_t FSourceBlockSize = 0;  // the size of the source's block (SystemMemory.h); 0: no block
  std::u16string FAdopted;      // the source when it was handed over
  TDocumentMemory FMemory;
  TNameTable FNames;
  mutable std::vector<uint32_t> FLineFeeds;  // offsets of the source's LFs, once indexed
  mutable bool FLineFeedsIndexed = false;
  std::vector<TSourcePosition> FPositions;
  std::vector<THtmlElement*> FDying;
  std::unordered_map<const THtmlElement*, THtmlElement*> FEndTags;  // element -> its end-tag node
  std::unordered_map<const THtmlElement*, THtmlElement*> FHolders;  // end-tag node -> element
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
