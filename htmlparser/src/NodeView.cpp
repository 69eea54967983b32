#include "htmlparser/NodeView.h"

#include "HtmlDocument.h"
#include "HtmlElement.h"

namespace HtmlTree {

// The texts and attributes that the document keeps for a caller are the
// node object's (THtmlElement keeps what it handed out), so those reads go
// through the object; the name, flags, position and one-off attribute reads
// come from the document's table and make none.

THtmlElement& TNodeView::Object() const {
  if (!FObject) FObject = FDocument->Object(FNumber);
  return *FObject;
}

TNameId TNodeView::NameId() const noexcept { return FDocument ? FDocument->NameOf(FNumber) : kNoName; }

TNameId TNodeView::FindName(std::u16string_view upperName) const {
  return FDocument ? FDocument->Names().Find(upperName) : kNoName;
}

std::u16string_view TNodeView::Name() const noexcept {
  return FDocument ? FDocument->Names().Text(FDocument->NameOf(FNumber)) : std::u16string_view();
}

std::u16string_view TNodeView::Content() const {
  return FDocument ? Object().Content() : std::u16string_view();
}

std::u16string_view TNodeView::Source() const {
  return FDocument ? Object().Source() : std::u16string_view();
}

bool TNodeView::IsClosed() const noexcept { return FDocument && FDocument->Has(FNumber, NodeBits::nbClosed); }

bool TNodeView::HasEndTag() const noexcept {
  return FDocument && FDocument->Has(FNumber, NodeBits::nbHasEndTag);
}

TSourcePosition TNodeView::Position() const {
  return FDocument ? FDocument->NodePosition(FNumber) : TSourcePosition();
}

std::span<const TAttribute> TNodeView::Attributes() const {
  return FDocument ? Object().Attributes() : std::span<const TAttribute>();
}

const TAttribute* TNodeView::FindAttribute(std::u16string_view key) const {
  return FDocument ? Object().FindAttribute(key) : nullptr;
}

bool TNodeView::Attribute(std::u16string_view key, std::u16string& value) const {
  if (FDocument && FDocument->AttributeValue(FNumber, key, &value)) return true;
  value.clear();
  return false;
}

Ref<IHtmlElement> TNodeView::Element() const {
  return FDocument ? Ref<IHtmlElement>(&Object()) : Ref<IHtmlElement>();
}

TNodeView ViewOf(IHtmlElement* element) noexcept {
  const THtmlElement* const node = element ? THtmlElement::From(element) : nullptr;
  return node ? node->View() : TNodeView();
}

}  // namespace HtmlTree
