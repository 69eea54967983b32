#pragma once
// The element tree: the counted interfaces IHtmlElement and IHtmlElementList,
// their classes THtmlElement and TIHtmlElementList, and THtmlListEnumerator.
//
// Ownership: a parent holds one counted reference per child and one to the
// end-tag node of each element (FCloseTag); a result list holds one per entry.
// The parent link (FOwner) holds none: when a node is destroyed, every node
// whose parent link pointed at it answers no parent from then on. Releasing
// a tree never recurses, however deep it is.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AttributeMap.h"
#include "HtmlRef.h"
#include "HtmlString.h"

namespace HtmlTree {

using WideString = std::u16string;

class IHtmlElement;
class IHtmlElementList;
class THtmlListEnumerator;

// Called by ForEach with each entry's 0-based index and the entry.
using THtmlElementCallback = std::function<void(int32_t index, const Ref<IHtmlElement>& element)>;

// A node of a parsed document. Node names are upper case (ASCII letters
// folded); attribute names are folded to lower case before every lookup.
class IHtmlElement : public IInterface {
 public:
  static constexpr TGUID IID = {
      0x8C75239C, 0x8CFA, 0x499F, {0xB1, 0x15, 0x7C, 0xEB, 0xED, 0xFB, 0x42, 0x1B}};

  virtual Ref<IHtmlElement> GetParent() = 0;         // the parent, or none
  virtual WideString GetNodeName() = 0;              // FTagName
  virtual void SetNodeName(std::u16string_view name) = 0;  // also renames the end-tag node
  virtual WideString GetOwnText() = 0;               // FContent
  virtual WideString GetSourceText() = 0;            // FOrignal
  virtual int32_t GetChildCount() = 0;
  virtual Ref<IHtmlElement> GetChild(int32_t index) = 0;  // 0-based; EArgumentOutOfRangeException
  virtual Ref<IHtmlElement> GetEndTag() = 0;         // FCloseTag, or none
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
  virtual WideString GetAttributeKey(int32_t index) = 0;  // empty outside 0..count-1

 protected:
  ~IHtmlElement() = default;
};

// A list of nodes answered by a query.
class IHtmlElementList : public IInterface {
 public:
  static constexpr TGUID IID = {
      0x8E1380C6, 0x4263, 0x4BF6, {0x8D, 0x10, 0x09, 0x1A, 0x86, 0xD8, 0xE7, 0xD9}};

  virtual int32_t GetCount() = 0;
  virtual Ref<IHtmlElement> GetItems(int32_t index) = 0;  // 0-based; EArgumentOutOfRangeException
  virtual void DetachAll() = 0;  // detaches every entry from its parent; entries stay listed
  virtual void Remove(const Ref<IHtmlElement>& item) = 0;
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

// Range-for over a list: `for (const Ref<IHtmlElement>& e : list)`.
class THtmlListIterator {
 public:
  THtmlListIterator(IHtmlElementList* list, int32_t index) : FList(list), FIndex(index) {}
  Ref<IHtmlElement> operator*() const { return FList->GetItems(FIndex); }
  THtmlListIterator& operator++() {
    ++FIndex;
    return *this;
  }
  // The count is read afresh at every step, as MoveNext does.
  bool operator!=(const THtmlListIterator&) const { return FIndex < FList->GetCount(); }

 private:
  IHtmlElementList* FList;
  int32_t FIndex;
};
inline THtmlListIterator begin(const Ref<IHtmlElementList>& list) { return {list.Get(), 0}; }
inline THtmlListIterator end(const Ref<IHtmlElementList>& list) { return {list.Get(), 0}; }

class THtmlElement;

// The node class. The tokenizer, tag reader and tree builder fill its fields
// directly; everyone else goes through IHtmlElement.
class THtmlElement final : public IHtmlElement {
 public:
  // A node with parent link `owner` (not added to the owner's children, not
  // counted), source text `text` and the 1-based position of its first character.
  THtmlElement(THtmlElement* owner, HtmlString text, int32_t line, int32_t col);
  THtmlElement(const THtmlElement&) = delete;
  THtmlElement& operator=(const THtmlElement&) = delete;

  // The node behind an interface, or nullptr for a foreign implementation.
  static THtmlElement* From(IHtmlElement* element) noexcept;

  // Nodes live in a shared block pool (see BlockPool.h) rather than one
  // malloc block each: a page makes and releases them by the hundred thousand.
  static void* operator new(size_t size);
  static void operator delete(void* block) noexcept;

  // IInterface
  bool QueryInterface(const TGUID& iid, void** obj) noexcept override;
  int32_t _AddRef() noexcept override { return ++FRefCount; }
  int32_t _Release() noexcept override;

  // IHtmlElement
  Ref<IHtmlElement> GetParent() override;
  WideString GetNodeName() override { return FTagName.Str(); }
  void SetNodeName(std::u16string_view name) override;
  WideString GetOwnText() override { return FContent.Str(); }
  WideString GetSourceText() override { return FOrignal.Str(); }
  int32_t GetChildCount() override { return static_cast<int32_t>(FChildren.size()); }
  Ref<IHtmlElement> GetChild(int32_t index) override;
  Ref<IHtmlElement> GetEndTag() override { return FCloseTag; }
  WideString GetInnerMarkup() override;
  WideString GetOuterMarkup() override;
  WideString GetPlainText() override;
  void SetOwnText(std::u16string_view text) override { FContent = HtmlString(text); }
  WideString GetAttribute(std::u16string_view name) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void RemoveAttribute(std::u16string_view name) override;
  int32_t GetSourceLine() override { return FSourceLine; }
  int32_t GetSourceCol() override { return FSourceCol; }
  int32_t DetachChild(const Ref<IHtmlElement>& child) override;
  void Detach() override;
  Ref<IHtmlElement> AddChild(std::u16string_view tagName) override;
  bool HasAttribute(std::u16string_view name) override;
  Ref<IHtmlElementList> Select(std::u16string_view selector) override;
  Ref<IHtmlElementList> Query(std::u16string_view selector) override { return Select(selector); }
  WideString GetAttributeKey(int32_t index) override;

  // Appends `child` to the child list (one counted reference) and makes this
  // node its parent.
  void AppendChild(THtmlElement* child);

  // Fields. Texts are UTF-16; positions are 1-based (0 when not from source).
  bool FClosed = false;          // takes no further children; chooses open or close form
  bool FIsCloseTag = false;      // made from an end tag; never enters a child list

 private:
  // Beside FOwner, so that a parent's release touches one cache line per child.
  int32_t FRefCount = 0;

 public:
  THtmlElement* FOwner = nullptr;  // parent; not counted, cleared when the parent dies
  Ref<THtmlElement> FCloseTag;   // the end-tag node that closed this element; counted
  HtmlString FTagName;           // upper-case tag name, or "#TEXT", "#COMMENT", ...
  HtmlString FContent;           // own text (raw text, comment, body, doctype text)
  HtmlString FOrignal;           // the token's source; replaced by its rendered form
  int32_t FSourceLine = 0;
  int32_t FSourceCol = 0;
  TAttributeMap FAttributes;     // lower-case key -> decoded value
  std::vector<Ref<THtmlElement>> FChildren;  // counted, in document order

 private:
  ~THtmlElement();
  // Destroys `node` and, without recursion, every node that dies with it.
  static void Destroy(THtmlElement* node) noexcept;
  // Keeps track of nodes whose parent link points here although they are
  // not (or no longer) in FChildren, so that the link can be cleared.
  void AddLinkedNode(THtmlElement* node);
  void RemoveLinkedNode(THtmlElement* node) noexcept;

  std::unique_ptr<std::vector<THtmlElement*>> FLinkedNodes;  // not counted
};

// A list of nodes: a query's result. Entries are counted and compare by identity.
class TIHtmlElementList final : public IHtmlElementList {
 public:
  TIHtmlElementList() = default;

  bool QueryInterface(const TGUID& iid, void** obj) noexcept override;
  int32_t _AddRef() noexcept override { return ++FRefCount; }
  int32_t _Release() noexcept override;

  int32_t GetCount() override { return static_cast<int32_t>(FList.size()); }
  Ref<IHtmlElement> GetItems(int32_t index) override;
  void DetachAll() override;
  void Remove(const Ref<IHtmlElement>& item) override;
  void ForEach(const THtmlElementCallback& callback) override;
  WideString GetPlainText() override;
  std::unique_ptr<THtmlListEnumerator> GetEnumerator() override;

  // Appends `item` and answers its index.
  int32_t Add(THtmlElement* item);
  // The first index holding `item`, or -1.
  int32_t IndexOf(const THtmlElement* item) const noexcept;
  void SetItems(int32_t index, THtmlElement* value);
  void Reserve(size_t count) { FList.reserve(count); }
  const std::vector<Ref<THtmlElement>>& Items() const noexcept { return FList; }

 private:
  ~TIHtmlElementList() = default;
  int32_t FRefCount = 0;
  std::vector<Ref<THtmlElement>> FList;
};

// Folds ASCII letters: a-z to A-Z (node names) or A-Z to a-z (attribute names).
std::u16string UpperCaseAscii(std::u16string_view text);
std::u16string LowerCaseAscii(std::u16string_view text);

}  // namespace HtmlTree
