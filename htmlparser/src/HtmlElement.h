#pragma once
// THtmlElement: the class of every node of a parsed document, behind
// IHtmlElement (htmlparser/HtmlElement.h).
//
// Ownership as htmlparser/HtmlElement.h tells it: the node's document
// (HtmlDocument.h) holds the node, and a counted reference to the node holds
// the document.

#include <cstdint>
#include <span>
#include <string_view>

#include "HtmlDocument.h"
#include "htmlparser/HtmlElement.h"
#include "htmlparser/HtmlElementList.h"
#include "htmlparser/HtmlRef.h"
#include "htmlparser/Interface.h"
#include "htmlparser/NameId.h"
#include "htmlparser/NodeView.h"

namespace HtmlTree {

class THtmlDocument;

// The node class: the object of one node of a document (HtmlDocument.h),
// made when a caller first reaches the node (a parse answers the root, a
// walk or a query reaches others) and kept by the document. What the node
// is lives in the document; the object reads it from there and keeps the
// UTF-16 texts it handed out. Everyone outside the library uses
// IHtmlElement or the read-only view of NodeView.h.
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
  // The node's read-only view (NodeView.h).
  TNodeView View() const noexcept;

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

  // ---- The library's read-only access: no references taken ----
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

// Counting is inline, for the lists (HtmlElementList.cpp) that count every
// entry they take and let go, as for the node's own file.

// A reference to a node is also a hold on its document.
inline int32_t THtmlElement::_AddRef() noexcept {
  FDocument->AddRef();
  return static_cast<int32_t>(++FRefCount);
}

// 1. A node that no reference holds any more and that nothing else holds
//    either (a root, or a node outside every child list) has died, with
//    whatever only it held: the document learns that nodes can have died.
// 2. Give up the reference, and the hold on the document that came with it.
//    When that was the document's last hold, the document goes, with this
//    node and every other.
inline int32_t THtmlElement::_Release() noexcept {
  const uint32_t count = --FRefCount;
  THtmlDocument& document = *FDocument;
  if (count == 0 && ((FFlags & (efDetached | efOutsideList | efHeldAsEndTag)) || document.IsRoot(FNumber)))
    document.NoteDeaths();           // 1
  if (document.Release()) return 0;  // 2
  return static_cast<int32_t>(count);
}

}  // namespace HtmlTree
