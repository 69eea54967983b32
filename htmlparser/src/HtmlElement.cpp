#include "HtmlElement.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "Html5Serializer.h"
#include "HtmlDocument.h"
#include "NodeWriter.h"
#include "SelectorMatcher.h"
#include "Serializer.h"
#include "TagReader.h"
#include "Tokenizer.h"
#include "base/AsciiCase.h"
#include "htmlparser/HtmlError.h"

namespace HtmlTree {

namespace {

// A growable array in a document's memory: its capacity stands in the eight
// bytes before its first entry.
template <class T>
T* GrowArray(TDocumentMemory& memory, T* old, uint32_t count, uint32_t& capacity) {
  if (old && count < capacity) return old;
  const uint32_t newCapacity = std::max<uint32_t>(4, capacity * 2);
  auto* array = static_cast<T*>(memory.Allocate(newCapacity * sizeof(T)));
  if (count > 0) std::memcpy(static_cast<void*>(array), old, count * sizeof(T));
  capacity = newCapacity;
  return array;
}

// A name folded to lower case in a buffer of the caller's (no allocation for
// the usual short names).
class TLowerName {
 public:
  explicit TLowerName(std::u16string_view name) {
    if (name.size() > std::size(FShort)) {
      FLong = Base::LowerCaseAscii(name);
      FView = FLong;
      return;
    }
    for (size_t i = 0; i < name.size(); ++i) FShort[i] = Base::ToLowerAscii(name[i]);
    FView = {FShort, name.size()};
  }
  std::u16string_view View() const noexcept { return FView; }

 private:
  char16_t FShort[32];
  std::u16string FLong;
  std::u16string_view FView;
};

// The text a document keeps, as a copy.
WideString Copied(const THtmlDocument& document, const THtmlDocument::TText& text) {
  return text.IsOwn ? WideString(text.Own) : document.Decode(text.Bytes);
}

// Closes the gaps detached children left in `list`, renumbering the slots of
// the children's objects.
void CloseGaps(THtmlDocument& document, TChildList& list) {
  if (list.Empty == 0) return;
  uint32_t kept = 0;
  for (const uint32_t child : list.Slots) {
    if (child == kNone) continue;
    if (THtmlElement* object = document.FindObject(child)) TNodeWriter::SetSlot(*object, kept);
    list.Slots[kept++] = child;
  }
  list.Slots.resize(kept);
  list.Empty = 0;
}

}  // namespace

Ref<THtmlElement> THtmlElement::Create(THtmlElement* owner, std::u16string_view text, int32_t line,
                                       int32_t col) {
  THtmlDocument& document = owner ? *owner->FDocument : *THtmlDocument::Create();
  const TDocumentHold hold(document);  // a new document lives until the node holds it
  const uint32_t number = document.AddNode(kNone, nmEmpty);
  if (!text.empty()) TNodeWriter::SetSource(document, number, document.Memory().Copy(text));
  THtmlElement* node = document.Object(number);
  TNodeWriter::SetPosition(*node, {line, col});
  if (owner) {
    document.SetParent(number, owner->FNumber);
    node->FFlags |= efOutsideList;
    document.NoteDeaths();
  }
  return Ref<THtmlElement>(node);
}

THtmlElement* THtmlElement::From(IHtmlElement* element) noexcept {
  return dynamic_cast<THtmlElement*>(element);
}

bool THtmlElement::QueryInterface(const TGUID& iid, void** obj) noexcept {
  if (iid == IHtmlElement::IID || iid == IInterface::IID) {
    _AddRef();
    *obj = static_cast<IHtmlElement*>(this);
    return true;
  }
  *obj = nullptr;
  return false;
}

TNameId THtmlElement::NameId() const noexcept { return FDocument->NameOf(FNumber); }

std::u16string_view THtmlElement::Name() const noexcept { return FDocument->Names().Text(NameId()); }

TNameId THtmlElement::FindName(std::u16string_view upperName) const {
  return FDocument->Names().Find(upperName);
}

std::u16string_view THtmlElement::Content() const {
  if (!(FFlags & efContentKnown)) {
    const THtmlDocument::TText text = FDocument->ContentOf(FNumber);
    const std::u16string_view view = text.IsOwn ? text.Own : FDocument->DecodeToMemory(text.Bytes);
    FContent = view.data();
    FContentSize = static_cast<uint32_t>(view.size());
    FFlags |= efContentKnown;
  }
  return {FContent, FContentSize};
}

std::u16string_view THtmlElement::Source() const {
  if (!(FFlags & efSourceKnown)) {
    const THtmlDocument::TText text = FDocument->SourceOf(FNumber);
    const std::u16string_view view = text.IsOwn ? text.Own : FDocument->DecodeToMemory(text.Bytes);
    FOrignal = view.data();
    FOrignalSize = static_cast<uint32_t>(view.size());
    FFlags |= efSourceKnown;
  }
  return {FOrignal, FOrignalSize};
}

WideString THtmlElement::GetOwnText() {
  if (FFlags & efContentKnown) return WideString(FContent, FContentSize);
  return Copied(*FDocument, FDocument->ContentOf(FNumber));
}

WideString THtmlElement::GetSourceText() {
  if (FFlags & efSourceKnown) return WideString(FOrignal, FOrignalSize);
  return Copied(*FDocument, FDocument->SourceOf(FNumber));
}

bool THtmlElement::IsClosed() const noexcept { return FDocument->Has(FNumber, NodeBits::nbClosed); }
bool THtmlElement::IsEndTag() const noexcept { return FDocument->Has(FNumber, NodeBits::nbIsEndTag); }
bool THtmlElement::HasEndTag() const noexcept { return FDocument->Has(FNumber, NodeBits::nbHasEndTag); }

TSourcePosition THtmlElement::Position() const { return FDocument->NodePosition(FNumber); }

std::span<const TAttribute> THtmlElement::Attributes() const {
  if (!(FFlags & efAttributesKnown)) {
    const std::span<const TAttribute> attributes = FDocument->Attributes(FNumber);
    FAttributes = attributes.data();
    FAttributeCount = static_cast<uint32_t>(attributes.size());
    FFlags |= efAttributesKnown;
  }
  return {FAttributes, FAttributeCount};
}

const TAttribute* THtmlElement::FindAttribute(std::u16string_view key) const {
  for (const TAttribute& attribute : Attributes())
    if (attribute.Key() == key) return &attribute;
  return nullptr;
}

THtmlElement* THtmlElement::Parent() const {
  const uint32_t parent = FDocument->ParentOf(FNumber);
  if (parent == kNone || !FDocument->IsAlive(parent)) return nullptr;
  return FDocument->Object(parent);
}

// A node without an explicit child list counts its children only when it
// has one or none; otherwise the list is made.
uint32_t THtmlElement::ChildCount() const {
  THtmlDocument& document = *FDocument;
  if (const TChildList* list = document.FindChildList(FNumber))
    return static_cast<uint32_t>(list->Slots.size()) - list->Empty;
  const THtmlDocument::TChildCursor first = document.FirstChild(FNumber);
  if (first.Child == kNone) return 0;
  if (document.Node(first.Child).End == document.Node(FNumber).End) return 1;
  return static_cast<uint32_t>(document.ChildList(FNumber).Slots.size());
}

uint32_t THtmlElement::SlotCount() const {
  THtmlDocument& document = *FDocument;
  if (const TChildList* list = document.FindChildList(FNumber))
    return static_cast<uint32_t>(list->Slots.size());
  return ChildCount();
}

THtmlElement* THtmlElement::Slot(uint32_t index) const {
  THtmlDocument& document = *FDocument;
  if (index == 0 && !document.FindChildList(FNumber)) {
    const THtmlDocument::TChildCursor first = document.FirstChild(FNumber);
    return first.Child == kNone ? nullptr : document.Object(first.Child);
  }
  const TChildList& list = document.ChildList(FNumber);
  const uint32_t child = list.Slots[index];
  if (child == kNone) return nullptr;
  THtmlElement* object = document.Object(child);
  object->FSlot = index;
  return object;
}

bool THtmlElement::InChildList() const noexcept {
  return !(FFlags & (efDetached | efOutsideList | efHeldAsEndTag)) && !FDocument->IsRoot(FNumber);
}

uint32_t THtmlElement::SlotIndex() const {
  const uint32_t parent = FDocument->ParentOf(FNumber);
  if (parent != kNone) FDocument->ChildList(parent);  // gives the children's objects their slots
  return FSlot;
}

THtmlElement* THtmlElement::MadeEndTag() const {
  const uint32_t endTag = FDocument->EndTagOf(FNumber);
  return endTag == kNone ? nullptr : FDocument->Object(endTag);
}

THtmlElement* THtmlElement::NextChild(const THtmlElement* child) const {
  THtmlDocument& document = *FDocument;
  THtmlDocument::TChildCursor cursor;
  if (!child) {
    cursor = document.FirstChild(FNumber);
  } else {
    cursor = {FNumber, child->FNumber, child->FSlot};
    document.NextChild(cursor);
  }
  if (cursor.Child == kNone) return nullptr;
  THtmlElement* object = document.Object(cursor.Child);
  object->FSlot = cursor.Slot;
  return object;
}

// The end-tag node, made from its source on the first request:
// 1. An end tag from the source is read again from its "<" (the tag reader
//    gives the same node the tokenizer would have made); one that AddChild
//    gave the element is a node of the element's name whose parent link is
//    the element's parent, in no child list.
// 2. It carries the element's name (renaming the element renames its end tag,
//    which SetNodeName makes first).
// 3. When the element was rendered before, its source text is its close form.
THtmlElement* THtmlElement::EndTagNode() {
  THtmlDocument& document = *FDocument;
  if (const uint32_t made = document.EndTagOf(FNumber); made != kNone) return document.Object(made);
  uint32_t endTag;
  THtmlElement* object;
  if (const uint32_t offset = document.EndTagOffset(FNumber); offset != kNone) {  // 1
    const uint32_t end =
        static_cast<uint32_t>(TokenEndAt(document.Bytes(), tkTag, offset, document.Lenient()));
    endTag = ReadTagNode(document, offset, end - offset);
    object = document.Object(endTag);
  } else {
    endTag = document.AddNode(kNone, nmEmpty);
    document.SetParent(endTag, document.ParentOf(FNumber));
    object = document.Object(endTag);
    object->FFlags |= efOutsideList;
  }
  document.SetName(endTag, NameId());  // 2
  if (document.Has(FNumber, NodeBits::nbEndTagRendered))
    TNodeWriter::SetSource(document, endTag, document.Memory().Copy(NodeMarkup(*object, true)));  // 3
  TNodeWriter::HangEndTag(document, FNumber, endTag);
  return object;
}

void THtmlElement::SetNodeName(std::u16string_view name) {
  if (HasEndTag()) EndTagNode();  // made while it still carries the old name
  FDocument->SetName(FNumber, FDocument->Names().Intern(name));
  if (HasEndTag()) EndTagNode()->SetNodeName(name);
}

Ref<IHtmlElement> THtmlElement::GetChild(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= ChildCount()) throw EArgumentOutOfRangeException();
  THtmlDocument& document = *FDocument;
  if (index == 0 && !document.FindChildList(FNumber)) return Ref<IHtmlElement>(Slot(0));
  TChildList& list = document.ChildList(FNumber);
  CloseGaps(document, list);
  return Ref<IHtmlElement>(Slot(static_cast<uint32_t>(index)));
}

Ref<IHtmlElement> THtmlElement::GetEndTag() {
  if (!HasEndTag()) return {};
  return Ref<IHtmlElement>(EndTagNode());
}

WideString THtmlElement::GetInnerMarkup() {
  std::u16string builder;
  if (FDocument->Html5() != nullptr)
    SerializeHtml5(*FDocument, FNumber, false, builder);
  else
    RenderMarkup(*FDocument, FNumber, false, builder);
  return builder;
}

WideString THtmlElement::GetOuterMarkup() {
  std::u16string builder;
  if (FDocument->Html5() != nullptr)
    SerializeHtml5(*FDocument, FNumber, true, builder);
  else
    RenderMarkup(*FDocument, FNumber, true, builder);
  return builder;
}

WideString THtmlElement::GetPlainText() {
  std::u16string builder;
  CollectText(*FDocument, FNumber, builder);
  return builder;
}

void THtmlElement::SetOwnText(std::u16string_view text) {
  TNodeWriter::SetContent(*FDocument, FNumber, FDocument->Memory().Copy(text));
}

WideString THtmlElement::GetAttribute(std::u16string_view name) {
  std::u16string value;
  FDocument->AttributeValue(FNumber, TLowerName(name).View(), &value);
  return value;
}

// 1. The first change makes the node's attributes its own: a growable copy
//    of what it had.
// 2. An existing key gets the new value in place; a new key is appended.
void THtmlElement::StoreAttribute(std::u16string_view key, std::u16string_view value) {
  THtmlDocument& document = *FDocument;
  TDocumentMemory& memory = document.Memory();
  const std::u16string_view storedValue = memory.Copy(value);
  if (const TNodeExtras* extras = document.FindExtras(FNumber); !extras || !extras->HasAttributes) {  // 1
    const std::span<const TAttribute> current = document.Attributes(FNumber);
    TNodeExtras& made = document.Extras(FNumber);
    made.AttributeCapacity = 0;
    made.Attributes = GrowArray<TAttribute>(memory, nullptr, 0, made.AttributeCapacity);
    for (const TAttribute& attribute : current) {
      made.Attributes = GrowArray(memory, made.Attributes, made.AttributeCount, made.AttributeCapacity);
      made.Attributes[made.AttributeCount++] = attribute;
    }
    made.HasAttributes = true;
  }
  TNodeExtras& extras = document.Extras(FNumber);
  Forget();
  for (uint32_t i = 0; i < extras.AttributeCount; ++i) {  // 2
    TAttribute& slot = extras.Attributes[i];
    if (slot.Key() != key) continue;
    slot.ValueData = storedValue.data();
    slot.ValueSize = static_cast<uint32_t>(storedValue.size());
    return;
  }
  const std::u16string_view storedKey = memory.Copy(key);
  extras.Attributes = GrowArray(memory, extras.Attributes, extras.AttributeCount, extras.AttributeCapacity);
  extras.Attributes[extras.AttributeCount++] = {storedKey.data(), storedValue.data(),
                                                static_cast<uint32_t>(storedKey.size()),
                                                static_cast<uint32_t>(storedValue.size())};
}

void THtmlElement::SetAttribute(std::u16string_view name, std::u16string_view value) {
  StoreAttribute(TLowerName(name).View(), value);
}

void THtmlElement::RemoveAttribute(std::u16string_view name) {
  THtmlDocument& document = *FDocument;
  const TLowerName key(name);
  if (document.AttributeValue(FNumber, key.View(), nullptr)) {
    StoreAttribute(key.View(), {});  // the attributes become the node's own
    TNodeExtras& extras = document.Extras(FNumber);
    for (uint32_t i = 0; i < extras.AttributeCount; ++i) {
      if (extras.Attributes[i].Key() != key.View()) continue;
      std::move(extras.Attributes + i + 1, extras.Attributes + extras.AttributeCount, extras.Attributes + i);
      --extras.AttributeCount;
      break;
    }
    Forget();
  }
  if (HasEndTag()) EndTagNode()->RemoveAttribute(name);
}

bool THtmlElement::HasAttribute(std::u16string_view name) {
  return FDocument->AttributeValue(FNumber, TLowerName(name).View(), nullptr);
}

WideString THtmlElement::GetAttributeKey(int32_t index) {
  const std::span<const TAttribute> attributes = Attributes();
  if (index < 0 || static_cast<size_t>(index) >= attributes.size()) return {};
  return WideString(attributes[static_cast<size_t>(index)].Key());
}

// 1. Ask the child for its parent; unless that is this node, nothing.
// 2. Empty its slot in the child list (the gap closes at the next index
//    operation); the list's hold on it ends, and it dies unless a reference
//    holds it.
// 3. Its parent link stays: it still answers this node as its parent.
int32_t THtmlElement::DetachChild(const Ref<IHtmlElement>& child) {
  THtmlElement* node = child ? From(child.Get()) : nullptr;
  if (!node || node->Parent() != this || !node->InChildList()) return -1;  // 1
  THtmlDocument& document = *FDocument;
  TChildList& list = document.ChildList(FNumber);  // 2
  list.Slots[node->FSlot] = kNone;
  ++list.Empty;
  node->FFlags |= efDetached;
  document.NoteDeaths();
  document.NoteStructureChanged();
  return -1;
}

void THtmlElement::Detach() {
  if (THtmlElement* parent = Parent()) parent->DetachChild(Ref<IHtmlElement>(this));
}

// 1. An empty name answers none.
// 2. A new element of this document, named by the name folded to upper case,
//    closed, with this node as its parent and an end tag (whose node, made
//    when asked for, has this node as its parent too).
// 3. Appended at the end of the child list (its gaps closed first) and answered.
Ref<IHtmlElement> THtmlElement::AddChild(std::u16string_view tagName) {
  if (tagName.empty()) return {};  // 1
  THtmlDocument& document = *FDocument;
  const uint32_t element = document.AddNode(kNone, NodeBits::nbClosed | NodeBits::nbHasEndTag);  // 2
  document.SetName(element, document.Names().Intern(tagName));
  document.SetParent(element, FNumber);
  TChildList& list = document.ChildList(FNumber);  // 3
  CloseGaps(document, list);
  list.Slots.push_back(element);
  document.NoteStructureChanged();
  THtmlElement* object = document.Object(element);
  object->FSlot = static_cast<uint32_t>(list.Slots.size() - 1);
  return Ref<IHtmlElement>(object);
}

TNodeView THtmlElement::View() const noexcept { return FDocument->View(FNumber); }

Ref<IHtmlElementList> THtmlElement::Select(std::u16string_view selector) {
  return SelectNodes(*this, selector);
}

}  // namespace HtmlTree
