#pragma once
// TNodeWriter: how the stages that make, build, change and render trees
// write what a document keeps of a node beside its table entry (texts,
// position, end tags), keeping the node's object in step (an object forgets
// the texts it decoded when they change). Nothing outside the library uses
// it; callers change nodes through IHtmlElement.

#include <cstdint>
#include <string_view>

#include "HtmlDocument.h"
#include "HtmlElement.h"

namespace HtmlTree {

class TNodeWriter {
 public:
  // The own text becomes `text`, a text of the document's memory (or static).
  static void SetContent(THtmlDocument& document, uint32_t number, std::u16string_view text) {
    TNodeExtras& extras = document.Extras(number);
    extras.Content = text;
    extras.HasContent = true;
    Forget(document, number);
  }
  // The source text becomes `text`, likewise.
  static void SetSource(THtmlDocument& document, uint32_t number, std::u16string_view text) {
    TNodeExtras& extras = document.Extras(number);
    extras.Source = text;
    extras.HasSource = true;
    Forget(document, number);
  }
  // The node answers `position` whatever its source (0, 0: no position).
  static void SetPosition(THtmlElement& node, TSourcePosition position) {
    TNodeExtras& extras = node.Document().Extras(node.Number());
    extras.Position = position;
    extras.HasPosition = true;
  }
  // The end-tag node `endTag` closed `element`.
  static void HangEndTag(THtmlDocument& document, uint32_t element, uint32_t endTag) {
    document.SetEndTag(element, endTag);
    document.Set(element, NodeBits::nbHasEndTag);
    THtmlElement* object = document.Object(endTag);
    object->FFlags |= THtmlElement::efHeldAsEndTag;
  }
  // The element's end tag was written while its node did not exist: once
  // made, the node's source text is its close form.
  static void NoteEndTagRendered(THtmlDocument& document, uint32_t element) noexcept {
    document.Set(element, NodeBits::nbEndTagRendered);
  }
  // The node's slot in its parent's explicit child list.
  static void SetSlot(const THtmlElement& node, uint32_t slot) noexcept { node.FSlot = slot; }
  // The node's object (if made) forgets what it decoded.
  static void Forget(const THtmlDocument& document, uint32_t number) noexcept {
    if (const THtmlElement* object = document.FindObject(number)) object->Forget();
  }
};

}  // namespace HtmlTree
