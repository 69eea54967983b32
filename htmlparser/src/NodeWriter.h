#pragma once
// TNodeWriter: how the stages that make, build and render trees (the tag
// reader, the tokenizer, the tree builder, the markup writer) write a node's
// fields. Nothing outside the library uses it; callers change nodes through
// IHtmlElement.

#include <cstdint>
#include <new>
#include <string_view>

#include "HtmlDocument.h"
#include "htmlparser/HtmlElement.h"

namespace HtmlTree {

class TNodeWriter {
 public:
  // A new node of `document` named `name`, uncounted (the document's memory
  // holds it until the document dies), with no parent and nothing else set.
  static THtmlElement* NewNode(THtmlDocument& document, TNameId name) {
    return new (document.Memory().Allocate(sizeof(THtmlElement))) THtmlElement(document, name);
  }

  static void SetName(THtmlElement& node, TNameId name) noexcept { node.FNameId = name; }
  // FOrignal; `text` must be a slice of the document's source or memory.
  static void SetSource(THtmlElement& node, std::u16string_view text) noexcept {
    node.FOrignal = text.data();
    node.FOrignalSize = static_cast<uint32_t>(text.size());
  }
  // FContent; likewise.
  static void SetContent(THtmlElement& node, std::u16string_view text) noexcept {
    node.FContent = text.data();
    node.FContentSize = static_cast<uint32_t>(text.size());
  }
  // The node begins at the 0-based `offset` of its document's source.
  static void SetSourceOffset(THtmlElement& node, uint32_t offset) noexcept {
    node.FPosition = offset;
    node.FFlags = static_cast<uint16_t>((node.FFlags & ~THtmlElement::efExplicitPosition) |
                                        THtmlElement::efSourcePosition);
  }
  // The node answers `position` whatever its source (0, 0: no position).
  static void SetPosition(THtmlElement& node, TSourcePosition position) {
    node.FFlags &=
        static_cast<uint16_t>(~(THtmlElement::efSourcePosition | THtmlElement::efExplicitPosition));
    if (position == TSourcePosition{}) return;
    node.FPosition = node.FDocument->AddPosition(position);
    node.FFlags |= THtmlElement::efExplicitPosition;
  }
  static void SetClosed(THtmlElement& node) noexcept { node.FFlags |= THtmlElement::efClosed; }
  static void SetIsEndTag(THtmlElement& node) noexcept { node.FFlags |= THtmlElement::efIsCloseTag; }
  // `attributes`: `count` entries in the document's memory, keys unique.
  static void SetAttributes(THtmlElement& node, TAttribute* attributes, uint32_t count) noexcept {
    node.FAttributes = attributes;
    node.FAttributeCount = count;
    node.FFlags &= static_cast<uint16_t>(~THtmlElement::efAttributesGrowable);
  }
  // Makes `children` (`count` nodes in the document's memory, none in a child
  // list yet) the child list of `parent`, which had none.
  static void SetChildren(THtmlElement& parent, THtmlElement** children, uint32_t count) noexcept {
    parent.FChildren = children;
    parent.FChildSlots = count;
    for (uint32_t i = 0; i < count; ++i) {
      THtmlElement& child = *children[i];
      child.FOwner = &parent;
      child.FIndex = i;
      child.FFlags |= THtmlElement::efInChildList;
    }
  }
  // The end tag whose "<" stands at the 0-based source `offset` closed `element`.
  static void SetEndTagAt(THtmlElement& element, uint32_t offset) noexcept {
    element.FEndTagOffset = offset;
    element.FFlags |= THtmlElement::efHasEndTag;
  }
  // The end-tag node `endTag` closed `element`.
  static void HangEndTag(THtmlElement& element, THtmlElement& endTag) {
    element.FDocument->SetEndTag(&element, &endTag);
    element.FFlags |= THtmlElement::efHasEndTag | THtmlElement::efEndTagMade;
    endTag.FFlags |= THtmlElement::efHeldAsEndTag;
  }
  // The element's end tag was written while its node did not exist: once
  // made, the node's source text is its close form.
  static void NoteEndTagRendered(THtmlElement& element) noexcept {
    element.FFlags |= THtmlElement::efEndTagRendered;
  }
};

}  // namespace HtmlTree
