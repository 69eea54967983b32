#pragma once
// The element tree: the counted interfaces IHtmlElement and IHtmlElementList,
// their classes THtmlElement and TIHtmlElementList, and THtmlListEnumerator.
//
// Ownership. Every node belongs to one document (HtmlDocument.h), whose
// memory holds it; a counted reference to a node holds the node and its
// document. A node is alive while a reference holds it, or while it sits in
// the child list of a living node, or while it is the end-tag node of a living
// element; a node that is none of these has died: it can no longer be reached
// (GetParent of a node whose parent died answers none), and its memory goes
// with its document's, when the last reference to any node of the document
// goes. So a node held by a caller stays valid with its subtree after the root
// is released, no link ever points at freed memory, and releasing a tree of
// any depth costs no recursion (whether a node's parent lives is asked of
// its ancestors when GetParent is called).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "HtmlRef.h"
#include "NameId.h"

namespace HtmlTree {

using WideString = std::u16string;

class THtmlDocument;  // the parser's own: what one parse owns (not part of this interface)

// A 1-based line and column (0, 0 for a node not made from source).
struct TSourcePosition {
  int32_t Line = 0;
  int32_t Col = 0;
  friend bool operator==(const TSourcePosition&, const TSourcePosition&) = default;
};

class IHtmlElement;
class IHtmlElementList;
class THtmlListEnumerator;

// Called by ForEach with each entry's 0-based index and the entry.
using THtmlElementCallback = std::function<void(int32_t index, const Ref<IHtmlElement>& element)>;

// A node of a parsed document. Node names are upper case (ASCII letters
// folded); attribute names are folded to lower case before every lookup.
class IHtmlElement : public IInterface {
 public:
  static constexpr TGUID IID = {0x8C75239C, 0x8CFA, 0x499F, {0xB1, 0x15, 0x7C, 0xEB, 0xED, 0xFB, 0x42, 0x1B}};

  virtual Ref<IHtmlElement> GetParent() = 0;               // the parent, or none
  virtual WideString GetNodeName() = 0;                    // FTagName
  virtual void SetNodeName(std::u16string_view name) = 0;  // also renames the end-tag node
  virtual WideString GetOwnText() = 0;                     // FContent
  virtual WideString GetSourceText() = 0;                  // FOrignal
  virtual int32_t GetChildCount() = 0;
  virtual Ref<IHtmlElement> GetChild(int32_t index) = 0;  // 0-based; EArgumentOutOfRangeException
  virtual Ref<IHtmlElement> GetEndTag() = 0;              // FCloseTag, or none
  virtual WideString GetInnerMarkup() = 0;
  virtual WideString GetOuterMarkup() = 0;
  virtual WideString GetPlainText() = 0;
  virtual void SetOwnText(std::u16string_view text) = 0;
  virtual WideString GetAttribute(std::u16string_view name) = 0;  // empty when absent
  virtual void SetAttribute(std::u16string_view name, std::u16string_view value) = 0;
  virtual void RemoveAttribute(std::u16string_view name) = 0;
  virtual int32_t GetSourceLine() = 0;  // 1-based; 0 for nodes not made from source
  virtual int32_t GetSourceCol() = 0;   // 1-based; 0 likewise
  virtual int32_t DetachChild(const Ref<IHtmlElement>& child) = 0;  // always -1
  virtual void Detach() = 0;
  virtual Ref<IHtmlElement> AddChild(std::u16string_view tagName) = 0;  // none for an empty name
  virtual bool HasAttribute(std::u16string_view name) = 0;
  virtual Ref<IHtmlElementList> Select(std::u16string_view selector) = 0;  // a new list per call
  virtual Ref<IHtmlElementList> Query(std::u16string_view selector) = 0;   // same as Select
  virtual WideString GetAttributeKey(int32_t index) = 0;                   // empty outside 0..count-1

 protected:
  ~IHtmlElement() = default;
};

// A list of nodes answered by a query.
class IHtmlElementList : public IInterface {
 public:
  static constexpr TGUID IID = {0x8E1380C6, 0x4263, 0x4BF6, {0x8D, 0x10, 0x09, 0x1A, 0x86, 0xD8, 0xE7, 0xD9}};

  virtual int32_t GetCount() = 0;
  virtual Ref<IHtmlElement> GetItems(int32_t index) = 0;  // 0-based; EArgumentOutOfRangeException
  virtual void DetachAll() = 0;  // detaches every entry from its parent; entries stay listed
  virtual void Remove(const Ref<IHtmlElement>& item) = 0;
  // Calls `callback` with each entry and its index, over the entries as they
  // stood when the call began: the callback may remove entries or release the
  // list, and what it changes shows once the walk ends.
  virtual void ForEach(const THtmlElementCallback& callback) = 0;
  virtual WideString GetPlainText() = 0;  // the entries' plain texts, joined
  // A new enumerator over this list; the caller owns it.
  virtual std::unique_ptr<THtmlListEnumerator> GetEnumerator() = 0;

 protected:
  ~IHtmlElementList() = default;
};

// Walks a list from first to last: MoveNext until it answers false, reading
// Current after each true answer. Holds a counted reference to the list.
class THtmlListEnumerator {
 public:
  explicit THtmlListEnumerator(Ref<IHtmlElementList> list) : FList(std::move(list)) {}
  bool MoveNext();
  Ref<IHtmlElement> GetCurrent();  // EArgumentOutOfRangeException before the first step
  Ref<IHtmlElement> Current() { return GetCurrent(); }

 private:
  int32_t FIndex = -1;
  Ref<IHtmlElementList> FList;
};

// Range-for over a list: `for (const Ref<IHtmlElement>& e : list)`. The walk
// holds the list (begin's iterator counts a reference), so a loop body that
// lets the caller's reference go does not pull the list from under it.
class THtmlListIterator {
 public:
  THtmlListIterator(Ref<IHtmlElementList> list, int32_t index) : FList(std::move(list)), FIndex(index) {}
  Ref<IHtmlElement> operator*() const { return FList->GetItems(FIndex); }
  THtmlListIterator& operator++() {
    ++FIndex;
    return *this;
  }
  // The count is read afresh at every step, as MoveNext does (the end
  // iterator holds nothing and is never asked).
  bool operator!=(const THtmlListIterator&) const { return FIndex < FList->GetCount(); }

 private:
  Ref<IHtmlElementList> FList;  // counted; none in the end iterator
  int32_t FIndex;
};
inline THtmlListIterator begin(const Ref<IHtmlElementList>& list) { return {list, 0}; }
inline THtmlListIterator end(const Ref<IHtmlElementList>&) { return {nullptr, 0}; }

class THtmlElement;

// One attribute of a node: the key folded to lower case, the value with its
// character references decoded. Both texts are static or pieces of the
// document's memory.
struct TAttribute {
  const char16_t* KeyData;
  const char16_t* ValueData;
  uint32_t KeySize;
  uint32_t ValueSize;

  std::u16string_view Key() const noexcept { return {KeyData, KeySize}; }
  std::u16string_view Value() const noexcept { return {ValueData, ValueSize}; }
};

// The node class: the object of one node of a document (HtmlDocument.h),
// made when a caller first reaches the node (a parse answers the root, a
// walk or a query reaches others) and kept by the document. What the node
// is lives in the document; the object reads it from there and keeps the
// UTF-16 texts it handed out. Everyone outside the library uses
// IHtmlElement or the read-only view below.
class THtmlElement final : public IHtmlElement {
 public:
  // A new node of the document of `owner` (or of a new document without
  // source text when there is no owner), with parent link `owner` (not added
  // to the owner's children), source text `text` (copied), an empty name and
  // the position `line`, `col` (0, 0: none).
  static Ref<THtmlElement> Create(THtmlElement* owner, std::u16string_view text, int32_t line, int32_t col);

  THtmlElement(const THtmlElement&) = delete;
  THtmlElement& operator=(const THtmlElement&) = delete;

  // The node behind an interface, or nullptr for a foreign implementation.
  static THtmlElement* From(IHtmlElement* element) noexcept;

  // IInterface
  bool QueryInterface(const TGUID& iid, void** obj) noexcept override;
  int32_t _AddRef() noexcept override;
  int32_t _Release() noexcept override;

  // IHtmlElement
  Ref<IHtmlElement> GetParent() override { return Parent(); }
  WideString GetNodeName() override { return WideString(Name()); }
  void SetNodeName(std::u16string_view name) override;
  WideString GetOwnText() override;
  WideString GetSourceText() override;
  int32_t GetChildCount() override { return static_cast<int32_t>(ChildCount()); }
  Ref<IHtmlElement> GetChild(int32_t index) override;
  Ref<IHtmlElement> GetEndTag() override;
  WideString GetInnerMarkup() override;
  WideString GetOuterMarkup() override;
  WideString GetPlainText() override;
  void SetOwnText(std::u16string_view text) override;
  WideString GetAttribute(std::u16string_view name) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void RemoveAttribute(std::u16string_view name) override;
  int32_t GetSourceLine() override { return Position().Line; }
  int32_t GetSourceCol() override { return Position().Col; }
  int32_t DetachChild(const Ref<IHtmlElement>& child) override;
  void Detach() override;
  Ref<IHtmlElement> AddChild(std::u16string_view tagName) override;
  bool HasAttribute(std::u16string_view name) override;
  Ref<IHtmlElementList> Select(std::u16string_view selector) override;
  Ref<IHtmlElementList> Query(std::u16string_view selector) override { return Select(selector); }
  WideString GetAttributeKey(int32_t index) override;

  // ---- The read-only view: no references taken ----
  // The texts it answers are kept by the document: they stay valid while the
  // document lives and nothing changes the node.

  // The document the node belongs to (the parser's own type).
  THtmlDocument& Document() const noexcept { return *FDocument; }
  // The node's number in its document.
  uint32_t Number() const noexcept { return FNumber; }
  // The number of the node's name: two nodes of one document have the same
  // name exactly when their numbers are equal.
  TNameId NameId() const noexcept;
  // The number the node's document gives the node name `upperName` (ASCII
  // letters upper case, as node names are kept), or kNoName when no node of
  // the document has ever carried it. Compare with NameId() while walking.
  TNameId FindName(std::u16string_view upperName) const;
  std::u16string_view Name() const noexcept;
  std::u16string_view Content() const;  // FContent, decoded when first asked for
  std::u16string_view Source() const;   // FOrignal, likewise
  bool IsClosed() const noexcept;       // FClosed
  bool IsEndTag() const noexcept;       // FIsCloseTag
  // Whether an end tag closed this element (GetEndTag answers a node).
  bool HasEndTag() const noexcept;
  // The 1-based line and column of the node's first source character; 0, 0
  // for nodes not made from source. Worked out when asked for.
  TSourcePosition Position() const;
  // The attributes in the order of their first appearance, decoded when
  // first asked for.
  std::span<const TAttribute> Attributes() const;
  // The attribute whose key is `key` (lower case, compared exactly), or nullptr.
  const TAttribute* FindAttribute(std::u16string_view key) const;
  // The parent while it lives, else nullptr.
  THtmlElement* Parent() const;
  uint32_t ChildCount() const;

  // The child list as stored: detaching a child empties its slot (nullptr)
  // rather than moving the later ones, so that detaching many children costs
  // linear time; an index operation (GetChild) closes the gaps first.
  uint32_t SlotCount() const;
  THtmlElement* Slot(uint32_t index) const;
  // Whether the node sits in its parent's child list, and at which slot.
  bool InChildList() const noexcept;
  uint32_t SlotIndex() const;
  // The end-tag node if it has been made (GetEndTag makes it), else nullptr.
  THtmlElement* MadeEndTag() const;
  // Walking: the child after `child` in the child list (the first child for
  // nullptr; `child` a child of this node), or nullptr at the end.
  THtmlElement* NextChild(const THtmlElement* child) const;

 private:
  friend class THtmlDocument;
  friend class TNodeWriter;
  friend class TIHtmlElementList;

  enum : uint32_t {
    efDetached = 1 << 0,         // DetachChild took it out of its parent's child list
    efOutsideList = 1 << 1,      // made with a parent link but never put in a child list
    efHeldAsEndTag = 1 << 2,     // the end-tag node of an element
    efContentKnown = 1 << 3,     // FContent holds the own text
    efSourceKnown = 1 << 4,      // FOrignal holds the source text
    efAttributesKnown = 1 << 5,  // FAttributes holds the attributes
  };

  THtmlElement(THtmlDocument& document, uint32_t number) noexcept : FDocument(&document), FNumber(number) {}
  ~THtmlElement() = default;  // never run: the document's memory goes in one piece

  // Forgets the texts and attributes handed out (the node changed).
  void Forget() const noexcept { FFlags &= ~(efContentKnown | efSourceKnown | efAttributesKnown); }
  // The end-tag node, made now if it was not made before.
  THtmlElement* EndTagNode();
  // Stores `value` under the lower-case `key`, replacing an earlier value in place.
  void StoreAttribute(std::u16string_view key, std::u16string_view value);

  THtmlDocument* FDocument;  // holds this node and its memory; counted through FRefCount
  uint32_t FNumber;          // the node's number in FDocument
  uint32_t FRefCount = 0;    // counted references from callers and lists
  mutable uint32_t FFlags = 0;
  mutable uint32_t FSlot = 0;  // its slot in the parent's explicit child list, when the parent has one
  mutable uint32_t FContentSize = 0;
  mutable uint32_t FOrignalSize = 0;
  mutable uint32_t FAttributeCount = 0;
  mutable const char16_t* FContent = nullptr;
  mutable const char16_t* FOrignal = nullptr;
  mutable const TAttribute* FAttributes = nullptr;
};

// A list of nodes: a query's result. Entries are counted and compare by
// identity. Remove empties an entry's slot rather than moving the later
// ones (an index operation closes the gaps first), so that removing many
// entries costs linear time.
class TIHtmlElementList final : public IHtmlElementList {
 public:
  TIHtmlElementList() = default;

  bool QueryInterface(const TGUID& iid, void** obj) noexcept override;
  int32_t _AddRef() noexcept override { return ++FRefCount; }
  int32_t _Release() noexcept override;

  int32_t GetCount() override { return static_cast<int32_t>(FList.size() - FEmptySlots); }
  Ref<IHtmlElement> GetItems(int32_t index) override;
  void DetachAll() override;
  void Remove(const Ref<IHtmlElement>& item) override;
  void ForEach(const THtmlElementCallback& callback) override;
  WideString GetPlainText() override;
  std::unique_ptr<THtmlListEnumerator> GetEnumerator() override;

  // Appends `item` (one counted reference) and answers its index; no item
  // raises EArgumentOutOfRangeException.
  int32_t Add(THtmlElement* item);
  // The first index holding `item`, or -1.
  int32_t IndexOf(const THtmlElement* item);
  // Replaces the entry at `index`; a bad index, or no value, raises
  // EArgumentOutOfRangeException and changes nothing.
  void SetItems(int32_t index, THtmlElement* value);
  // The entries in order.
  std::span<THtmlElement* const> Items();

 private:
  ~TIHtmlElementList();
  void CloseGaps() noexcept;

  int32_t FRefCount = 0;
  std::vector<THtmlElement*> FList;  // each entry counted; nullptr: a removed entry
  size_t FEmptySlots = 0;
  // Where each node first stands in FList, made by the first Remove after a change of order.
  std::unique_ptr<std::unordered_map<const THtmlElement*, size_t>> FPlaces;
  bool FRepeats = false;  // while FPlaces exists: whether some node stands in FList twice
};

}  // namespace HtmlTree
