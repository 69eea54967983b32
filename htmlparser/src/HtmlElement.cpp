#include "htmlparser/HtmlElement.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "HtmlDocument.h"
#include "NodeWriter.h"
#include "SelectorMatcher.h"
#include "Serializer.h"
#include "TagReader.h"
#include "Tokenizer.h"
#include "htmlparser/AsciiCase.h"
#include "htmlparser/HtmlError.h"
#include "htmlparser/TreeWalker.h"

namespace HtmlTree {

namespace {

// A growable array in a document's memory: its capacity stands in the eight
// bytes before its first entry.
template <class T>
T* GrowArray(TDocumentMemory& memory, T* old, uint32_t count, bool growable) {
  const uint64_t capacity = growable ? reinterpret_cast<const uint64_t*>(old)[-1] : count;
  if (growable && count < capacity) return old;
  const uint64_t newCapacity = std::max<uint64_t>(4, capacity * 2);
  auto* block = static_cast<uint64_t*>(memory.Allocate(sizeof(uint64_t) + newCapacity * sizeof(T)));
  block[0] = newCapacity;
  T* array = reinterpret_cast<T*>(block + 1);
  if (count > 0) std::memcpy(static_cast<void*>(array), old, count * sizeof(T));
  return array;
}

// A name folded to lower case in a buffer of the caller's (no allocation for
// the usual short names).
class TLowerName {
 public:
  explicit TLowerName(std::u16string_view name) {
    if (name.size() > std::size(FShort)) {
      FLong = LowerCaseAscii(name);
      FView = FLong;
      return;
    }
    for (size_t i = 0; i < name.size(); ++i) FShort[i] = ToLowerAscii(name[i]);
    FView = {FShort, name.size()};
  }
  std::u16string_view View() const noexcept { return FView; }

 private:
  char16_t FShort[32];
  std::u16string FLong;
  std::u16string_view FView;
};

}  // namespace

// ---------------------------------------------------------------- THtmlElement

Ref<THtmlElement> THtmlElement::Create(THtmlElement* owner, std::u16string_view text, int32_t line,
                                       int32_t col) {
  THtmlDocument& document = owner ? *owner->FDocument : *THtmlDocument::Create();
  const TDocumentHold hold(document);  // a new document lives until the node holds it
  THtmlElement* node = TNodeWriter::NewNode(document, nmEmpty);
  TNodeWriter::SetSource(*node, document.Memory().Copy(text));
  TNodeWriter::SetPosition(*node, {line, col});
  node->FOwner = owner;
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

// A reference to a node is also a hold on its document.
int32_t THtmlElement::_AddRef() noexcept {
  FDocument->AddRef();
  return static_cast<int32_t>(++FRefCount);
}

// 1. Give up the reference, and the hold on the document that came with it.
//    When that was the document's last hold, the document goes, with this
//    node and every other.
// 2. Otherwise a node that no reference holds any more may have died (no
//    living node holds it either), with whatever only it held: the document
//    notes it, and the marks are set when next read (or when many wait).
int32_t THtmlElement::_Release() noexcept {
  const uint32_t count = --FRefCount;
  THtmlDocument& document = *FDocument;
  if (document.Release()) return 0;                        // 1
  if (count == 0 && (document.HasDying() || !IsHeld())) {  // 2
    constexpr size_t kMostWaiting = 4096;
    document.NoteDying(this);
    if (document.DyingCount() >= kMostWaiting) SettleDeaths(document);
  }
  return static_cast<int32_t>(count);
}

// Each noted node that still has no reference and that no living node holds
// dies now. A node noted before its ancestor is held by it at first, and
// then marked by the ancestor's death.
void THtmlElement::SettleDeaths(THtmlDocument& document) noexcept {
  while (document.HasDying())
    for (THtmlElement* node : document.TakeDying())
      if (node->FRefCount == 0 && !(node->FFlags & efDead) && !node->IsHeld()) node->Die();
}

// (The marks of the owner or holder are settled: the caller saw no dying
// nodes, or is settling them in order.)
bool THtmlElement::IsHeld() const noexcept {
  if (FFlags & efHeldAsEndTag) {
    const THtmlElement* element = FDocument->HolderOf(this);
    return element && !(element->FFlags & efDead);
  }
  return (FFlags & efInChildList) && FOwner && !(FOwner->FFlags & efDead);
}

// Marks this node dead, and so every node below it (children and made end-tag
// nodes, and theirs) that no reference holds; a node that a reference holds
// lives on, with everything below it, and answers no parent from now on.
void THtmlElement::Die() noexcept {
  struct TDeath {
    const THtmlElement* Start;
    bool Enter(THtmlElement& node, uint32_t) {
      if (&node != Start && (node.FRefCount != 0 || (node.FFlags & efDead))) return false;
      node.FFlags |= efDead;
      return true;
    }
    void Leave(THtmlElement&, uint32_t) {}
    bool EndTag(THtmlElement&, THtmlElement* endTag, uint32_t) {
      if (!endTag || endTag->FRefCount != 0 || (endTag->FFlags & efDead)) return false;
      endTag->FFlags |= efDead;
      return true;
    }
  } death{this};
  WalkTree<twEndTags>(*this, death);
}

std::u16string_view THtmlElement::Name() const noexcept { return FDocument->Names().Text(FNameId); }

TNameId THtmlElement::FindName(std::u16string_view upperName) const noexcept {
  return FDocument->Names().Find(upperName);
}

THtmlElement* THtmlElement::Parent() const noexcept {
  if (FDocument->HasDying()) SettleDeaths(*FDocument);
  return FOwner && !(FOwner->FFlags & efDead) ? FOwner : nullptr;
}

THtmlElement* THtmlElement::MadeEndTag() const noexcept {
  return (FFlags & efEndTagMade) ? FDocument->EndTagOf(this) : nullptr;
}

TSourcePosition THtmlElement::Position() const {
  if (FFlags & efSourcePosition) return FDocument->PositionOf(FPosition);
  if (FFlags & efExplicitPosition) return FDocument->ExplicitPosition(FPosition);
  return {};
}

void THtmlElement::CloseChildGaps() noexcept {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < FChildSlots; ++i) {
    THtmlElement* child = FChildren[i];
    if (!child) continue;
    child->FIndex = kept;
    FChildren[kept++] = child;
  }
  FChildSlots = kept;
  FEmptySlots = 0;
}

void THtmlElement::AppendChild(THtmlElement* child) {
  if (FEmptySlots) CloseChildGaps();
  FChildren = GrowArray(FDocument->Memory(), FChildren, FChildSlots, (FFlags & efChildrenGrowable) != 0);
  FFlags |= efChildrenGrowable;
  child->FOwner = this;
  child->FIndex = FChildSlots;
  child->FFlags |= efInChildList;
  FChildren[FChildSlots++] = child;
}

// The end-tag node, made from its source on the first request:
// 1. An end tag from the source is read again from its "<" (the tag reader
//    gives the same node the tokenizer would have made); one that AddChild
//    gave the element is a node of the element's name whose parent link is
//    the element's parent.
// 2. It carries the element's name (renaming the element renames its end tag,
//    which SetNodeName makes first).
// 3. When the element was rendered before, its source text is its close form.
THtmlElement* THtmlElement::EndTagNode() {
  if (FFlags & efEndTagMade) return FDocument->EndTagOf(this);
  THtmlElement* endTag;
  if (FEndTagOffset != kNoOffset) {  // 1
    const std::u16string_view source = FDocument->Source();
    endTag = ReadTagNode(*FDocument, FEndTagOffset, TagTokenEnd(source, FEndTagOffset) - FEndTagOffset);
  } else {
    endTag = TNodeWriter::NewNode(*FDocument, FNameId);
    endTag->FOwner = FOwner;
  }
  endTag->FNameId = FNameId;  // 2
  if (FFlags & efEndTagRendered)
    TNodeWriter::SetSource(*endTag, FDocument->Memory().Copy(NodeMarkup(*endTag, true)));  // 3
  TNodeWriter::HangEndTag(*this, *endTag);
  return endTag;
}

void THtmlElement::SetNodeName(std::u16string_view name) {
  if (HasEndTag()) EndTagNode();  // made while it still carries the old name
  FNameId = FDocument->Names().Intern(name);
  if (HasEndTag()) EndTagNode()->SetNodeName(name);
}

Ref<IHtmlElement> THtmlElement::GetChild(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= ChildCount()) throw EArgumentOutOfRangeException();
  if (FEmptySlots) CloseChildGaps();
  return Ref<IHtmlElement>(FChildren[index]);
}

Ref<IHtmlElement> THtmlElement::GetEndTag() {
  if (!HasEndTag()) return {};
  return Ref<IHtmlElement>(EndTagNode());
}

WideString THtmlElement::GetInnerMarkup() {
  std::u16string builder;
  RenderMarkup(*this, false, builder);
  return builder;
}

WideString THtmlElement::GetOuterMarkup() {
  std::u16string builder;
  RenderMarkup(*this, true, builder);
  return builder;
}

WideString THtmlElement::GetPlainText() {
  std::u16string builder;
  CollectText(*this, builder);
  return builder;
}

void THtmlElement::SetOwnText(std::u16string_view text) {
  TNodeWriter::SetContent(*this, FDocument->Memory().Copy(text));
}

const TAttribute* THtmlElement::FindAttribute(std::u16string_view key) const noexcept {
  const TAttribute* const end = FAttributes + FAttributeCount;
  for (const TAttribute* a = FAttributes; a != end; ++a)
    if (a->KeySize == key.size() && std::memcmp(a->KeyData, key.data(), key.size() * sizeof(char16_t)) == 0)
      return a;
  return nullptr;
}

WideString THtmlElement::GetAttribute(std::u16string_view name) {
  const TAttribute* attribute = FindAttribute(TLowerName(name).View());
  return attribute ? WideString(attribute->Value()) : WideString();
}

void THtmlElement::StoreAttribute(std::u16string_view key, std::u16string_view value) {
  TDocumentMemory& memory = FDocument->Memory();
  const std::u16string_view storedValue = memory.Copy(value);
  if (const TAttribute* found = FindAttribute(key)) {
    auto* slot = const_cast<TAttribute*>(found);
    slot->ValueData = storedValue.data();
    slot->ValueSize = static_cast<uint32_t>(storedValue.size());
    return;
  }
  const std::u16string_view storedKey = memory.Copy(key);
  FAttributes = GrowArray(memory, FAttributes, FAttributeCount, (FFlags & efAttributesGrowable) != 0);
  FFlags |= efAttributesGrowable;
  FAttributes[FAttributeCount++] = {storedKey.data(), storedValue.data(),
                                    static_cast<uint32_t>(storedKey.size()),
                                    static_cast<uint32_t>(storedValue.size())};
}

void THtmlElement::SetAttribute(std::u16string_view name, std::u16string_view value) {
  StoreAttribute(TLowerName(name).View(), value);
}

void THtmlElement::RemoveAttribute(std::u16string_view name) {
  if (const TAttribute* found = FindAttribute(TLowerName(name).View())) {
    auto* slot = const_cast<TAttribute*>(found);
    std::move(slot + 1, FAttributes + FAttributeCount, slot);
    --FAttributeCount;
  }
  if (HasEndTag()) EndTagNode()->RemoveAttribute(name);
}

bool THtmlElement::HasAttribute(std::u16string_view name) {
  return FindAttribute(TLowerName(name).View()) != nullptr;
}

WideString THtmlElement::GetAttributeKey(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= FAttributeCount) return {};
  return WideString(FAttributes[index].Key());
}

// 1. Ask the child for its parent; unless that is this node, nothing.
// 2. Empty its slot in the child list (the gap closes at the next index
//    operation); the list's hold on it ends, and it dies unless a reference
//    holds it.
// 3. Its parent link stays: it still answers this node as its parent.
int32_t THtmlElement::DetachChild(const Ref<IHtmlElement>& child) {
  THtmlElement* node = child ? From(child.Get()) : nullptr;
  if (!node || node->Parent() != this || !(node->FFlags & efInChildList)) return -1;  // 1
  FChildren[node->FIndex] = nullptr;                                                  // 2
  ++FEmptySlots;
  node->FFlags &= static_cast<uint16_t>(~efInChildList);
  return -1;
}

void THtmlElement::Detach() {
  if (THtmlElement* parent = Parent()) parent->DetachChild(Ref<IHtmlElement>(this));
}

// 1. An empty name answers none.
// 2. A new element of this document, named by the name folded to upper case,
//    closed, with this node as its parent and an end tag (whose node, made
//    when asked for, has this node as its parent too).
// 3. Appended at the end of the child list and answered.
Ref<IHtmlElement> THtmlElement::AddChild(std::u16string_view tagName) {
  if (tagName.empty()) return {};                                                                // 1
  THtmlElement* element = TNodeWriter::NewNode(*FDocument, FDocument->Names().Intern(tagName));  // 2
  element->FFlags |= efClosed | efHasEndTag;
  AppendChild(element);  // 3
  return Ref<IHtmlElement>(element);
}

Ref<IHtmlElementList> THtmlElement::Select(std::u16string_view selector) {
  return SelectNodes(*this, selector);
}

// ----------------------------------------------------------- TIHtmlElementList

TIHtmlElementList::~TIHtmlElementList() {
  for (THtmlElement* item : FList)
    if (item) item->_Release();
}

bool TIHtmlElementList::QueryInterface(const TGUID& iid, void** obj) noexcept {
  if (iid == IHtmlElementList::IID || iid == IInterface::IID) {
    _AddRef();
    *obj = static_cast<IHtmlElementList*>(this);
    return true;
  }
  *obj = nullptr;
  return false;
}

int32_t TIHtmlElementList::_Release() noexcept {
  int32_t count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

void TIHtmlElementList::CloseGaps() noexcept {
  std::erase(FList, nullptr);
  FEmptySlots = 0;
  FPlaces.reset();
}

Ref<IHtmlElement> TIHtmlElementList::GetItems(int32_t index) {
  if (index < 0 || index >= GetCount()) throw EArgumentOutOfRangeException();
  if (FEmptySlots) CloseGaps();
  return Ref<IHtmlElement>(FList[static_cast<size_t>(index)]);
}

void TIHtmlElementList::SetItems(int32_t index, THtmlElement* value) {
  if (index < 0 || index >= GetCount() || !value) throw EArgumentOutOfRangeException();
  if (FEmptySlots) CloseGaps();
  value->_AddRef();
  std::swap(FList[static_cast<size_t>(index)], value);
  FPlaces.reset();
  value->_Release();  // the entry it replaced
}

int32_t TIHtmlElementList::Add(THtmlElement* item) {
  if (!item) throw EArgumentOutOfRangeException();
  item->_AddRef();
  FList.push_back(item);
  if (FPlaces && !FPlaces->try_emplace(item, FList.size() - 1).second) FRepeats = true;
  return GetCount() - 1;
}

int32_t TIHtmlElementList::IndexOf(const THtmlElement* item) {
  if (FEmptySlots) CloseGaps();
  const auto it = std::find(FList.begin(), FList.end(), item);
  return it == FList.end() ? -1 : static_cast<int32_t>(it - FList.begin());
}

std::span<THtmlElement* const> TIHtmlElementList::Items() {
  if (FEmptySlots) CloseGaps();
  return FList;
}

void TIHtmlElementList::DetachAll() {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (Ref<IHtmlElement> parent = GetItems(i)->GetParent()) parent->DetachChild(GetItems(i));
  }
}

// 1. Find where the node first stands, through a map of first places made
//    once (so that removing many entries stays linear).
// 2. Empty that slot; the next place of the same node, if the list holds it
//    twice, becomes its first.
// 3. Release the list's reference.
void TIHtmlElementList::Remove(const Ref<IHtmlElement>& item) {
  THtmlElement* node = item ? THtmlElement::From(item.Get()) : nullptr;
  if (!node) return;
  if (!FPlaces) {  // 1
    FPlaces = std::make_unique<std::unordered_map<const THtmlElement*, size_t>>();
    FPlaces->reserve(FList.size());
    FRepeats = false;
    for (size_t i = 0; i < FList.size(); ++i)
      if (FList[i] && !FPlaces->try_emplace(FList[i], i).second) FRepeats = true;
  }
  const auto place = FPlaces->find(node);
  if (place == FPlaces->end()) return;
  const size_t at = place->second;
  FList[at] = nullptr;  // 2
  ++FEmptySlots;
  const auto next =
      FRepeats ? std::find(FList.begin() + static_cast<ptrdiff_t>(at) + 1, FList.end(), node) : FList.end();
  if (next != FList.end())
    place->second = static_cast<size_t>(next - FList.begin());
  else
    FPlaces->erase(place);
  node->_Release();  // 3
}

// 1. Hold the list for the call, so that the callback may release the
//    caller's reference.
// 2. Take the entries as they stand now, each held: the walk goes over them
//    with these indexes whatever the callback adds, removes or replaces
//    (which shows in the list once the walk ends).
// 3. Call the callback with each index and entry in order.
void TIHtmlElementList::ForEach(const THtmlElementCallback& callback) {
  if (!callback) return;
  const Ref<IHtmlElementList> hold(this);  // 1
  const std::span<THtmlElement* const> items = Items();
  const std::vector<Ref<IHtmlElement>> entries(items.begin(), items.end());                   // 2
  for (size_t i = 0; i < entries.size(); ++i) callback(static_cast<int32_t>(i), entries[i]);  // 3
}

WideString TIHtmlElementList::GetPlainText() {
  WideString text;
  for (THtmlElement* item : Items()) CollectText(*item, text);
  return text;
}

std::unique_ptr<THtmlListEnumerator> TIHtmlElementList::GetEnumerator() {
  return std::make_unique<THtmlListEnumerator>(Ref<IHtmlElementList>(this));
}

// --------------------------------------------------------- THtmlListEnumerator

bool THtmlListEnumerator::MoveNext() {
  if (FIndex < FList->GetCount() - 1) {
    ++FIndex;
    return true;
  }
  return false;
}

Ref<IHtmlElement> THtmlListEnumerator::GetCurrent() { return FList->GetItems(FIndex); }

}  // namespace HtmlTree
