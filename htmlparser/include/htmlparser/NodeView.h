#pragma once
// TNodeView: a read-only view of one node of a parsed document, for callers
// that read many nodes fast (a page's links, its charset declaration, a dump
// of the tree). It reads the node's name, attributes, texts and position
// from the document without taking references, and without making the
// node's object for what needs none (the name, the position, Attribute).
//
// A view is a value (the node's document and its number): copy it freely.
// It, and every text it answers, stays valid while the node's document
// lives, that is while some reference to a node of that document does, and
// while nothing changes the node. Two views are equal exactly when they see
// the same node. An empty view (default-made, or ViewOf a node of another
// implementation of IHtmlElement) sees no node: it answers kNoName, empty
// texts, no attributes and the position 0, 0.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "HtmlElement.h"
#include "HtmlRef.h"
#include "NameId.h"

namespace HtmlTree {

class THtmlDocument;  // the parser's own: what one parse owns (not part of this interface)
class THtmlElement;   // the parser's own: the class behind IHtmlElement

// A 1-based line and column (0, 0 for a node not made from source).
struct TSourcePosition {
  int32_t Line = 0;
  int32_t Col = 0;
  friend bool operator==(const TSourcePosition&, const TSourcePosition&) = default;
};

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

class TNodeView {
 public:
  TNodeView() noexcept = default;  // the empty view
  explicit operator bool() const noexcept { return FDocument != nullptr; }

  // The number of the node's name: two nodes of one document have the same
  // name exactly when their numbers are equal.
  TNameId NameId() const noexcept;
  // The number the node's document gives the node name `upperName` (ASCII
  // letters upper case, as node names are kept), or kNoName when no node of
  // the document has ever carried it. Compare with NameId() while walking.
  TNameId FindName(std::u16string_view upperName) const;
  // The name: upper case for elements, "#TEXT", "#COMMENT" ... for the others.
  std::u16string_view Name() const noexcept;
  // The own text and the source text (IHtmlElement's GetOwnText and
  // GetSourceText), decoded when first asked for.
  std::u16string_view Content() const;
  std::u16string_view Source() const;
  // Whether the node is closed (it took no more children once its end tag,
  // or a closing slash, was read); whether an end tag closed this element.
  bool IsClosed() const noexcept;
  bool HasEndTag() const noexcept;
  // The 1-based line and column of the node's first source character; 0, 0
  // for nodes not made from source.
  TSourcePosition Position() const;
  // The attributes in the order of their first appearance (a repeated key
  // keeps its first place and its last value), decoded when first asked for.
  std::span<const TAttribute> Attributes() const;
  // The attribute whose key is `key` (lower case, compared exactly), or nullptr.
  const TAttribute* FindAttribute(std::u16string_view key) const;
  // The value of the attribute `key` (lower case) into `value`, read from the
  // source without keeping anything (for one look at each of many nodes):
  // false, and `value` empty, when the node has none.
  bool Attribute(std::u16string_view key, std::u16string& value) const;
  // The node itself, counted, for IHtmlElement's other operations; none for
  // the empty view.
  Ref<IHtmlElement> Element() const;

  friend bool operator==(const TNodeView& a, const TNodeView& b) noexcept {
    return a.FDocument == b.FDocument && a.FNumber == b.FNumber;
  }
  friend struct std::hash<TNodeView>;

 private:
  friend class THtmlDocument;  // makes the views of its nodes
  TNodeView(THtmlDocument& document, uint32_t number) noexcept : FDocument(&document), FNumber(number) {}
  // The node's object, which keeps the texts and attributes handed out:
  // looked up (made, the first time) by the first read that needs it.
  THtmlElement& Object() const;

  THtmlDocument* FDocument = nullptr;
  uint32_t FNumber = 0;
  mutable THtmlElement* FObject = nullptr;  // once looked up; not counted (the document keeps it)
};

// The view of `element`: empty for none, and for a node of another
// implementation of IHtmlElement.
TNodeView ViewOf(IHtmlElement* element) noexcept;

}  // namespace HtmlTree

template <>
struct std::hash<HtmlTree::TNodeView> {
  size_t operator()(const HtmlTree::TNodeView& view) const noexcept {
    return std::hash<const void*>()(view.FDocument) ^ std::hash<uint32_t>()(view.FNumber);
  }
};
