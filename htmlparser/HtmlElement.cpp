#include "HtmlElement.h"

#include <algorithm>
#include <utility>

#include "BlockPool.h"
#include "HtmlError.h"
#include "SelectorMatcher.h"
#include "Serializer.h"

namespace HtmlTree {

std::u16string UpperCaseAscii(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
  return result;
}

std::u16string LowerCaseAscii(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  return result;
}

// ---------------------------------------------------------------- THtmlElement

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every node gets a heap block of its own, so that
// a use of a released node is caught.
void* THtmlElement::operator new(size_t size) { return ::operator new(size); }
void THtmlElement::operator delete(void* block) noexcept { ::operator delete(block); }
#else
namespace {

// Never destroyed: nodes held by objects with static storage may be released
// after the end of main.
TBlockPool& NodePool() {
  static TBlockPool* const pool = new TBlockPool(sizeof(THtmlElement));
  return *pool;
}

}  // namespace

void* THtmlElement::operator new([[maybe_unused]] size_t size) {
  // The class is final, so every request is for one node.
  static_assert(alignof(THtmlElement) <= 8, "the pool aligns blocks to 8 bytes");
  return NodePool().Allocate();
}

void THtmlElement::operator delete(void* block) noexcept { NodePool().Free(block); }
#endif

THtmlElement::THtmlElement(THtmlElement* owner, HtmlString text, int32_t line, int32_t col)
    : FOwner(owner), FOrignal(std::move(text)), FSourceLine(line), FSourceCol(col) {}

THtmlElement::~THtmlElement() {
  // Nodes that outlive this one must not keep a link to it. (Destroy takes
  // the child list away first; any left here is unlinked and released in one
  // pass, a child that dies being queued by Destroy.)
  for (Ref<THtmlElement>& child : FChildren) {
    if (child->FOwner == this) child->FOwner = nullptr;
    child.Reset();
  }
  if (FLinkedNodes)
    for (THtmlElement* node : *FLinkedNodes)
      if (node->FOwner == this) node->FOwner = nullptr;
  if (FOwner) FOwner->RemoveLinkedNode(this);
  // FCloseTag releases its reference as the members go; nodes that die with
  // it are queued by Destroy rather than destroyed here.
}

// Releases a tree without recursion and in document order, so that each
// child is touched just before it dies (and nodes, which the pool lays out in
// the order they were made, are visited mostly in address order):
// 1. While one Destroy loop runs on this thread, a node whose count drops to
//    zero is queued to it and Destroy returns.
// 2. Otherwise, until nothing is queued and no child list is left:
//    - a queued node gives up its child list, which is kept aside with the
//      node's address, and is then deleted (its end-tag node may be queued);
//    - else the next child of the latest kept list leaves the list (the list
//      goes once its last child has left), loses its parent link when that
//      pointed at the deleted parent, and is released (and queued when that
//      was its last reference).
void THtmlElement::Destroy(THtmlElement* node) noexcept {
  struct TChildList {
    std::vector<Ref<THtmlElement>> Children;
    const THtmlElement* Parent;  // deleted already: compared, never read
    size_t Next;
  };
  static thread_local std::vector<THtmlElement*>* pending = nullptr;
  if (pending) {
    pending->push_back(node);
    return;
  }
  std::vector<THtmlElement*> queue{node};
  std::vector<TChildList> lists;
  pending = &queue;
  for (;;) {
    if (!queue.empty()) {
      THtmlElement* next = queue.back();
      queue.pop_back();
      if (!next->FChildren.empty()) lists.push_back({std::move(next->FChildren), next, 0});
      delete next;
      continue;
    }
    if (lists.empty()) break;
    TChildList& top = lists.back();
    Ref<THtmlElement> child = std::move(top.Children[top.Next++]);
    const THtmlElement* parent = top.Parent;
    if (top.Next == top.Children.size()) lists.pop_back();  // a chain keeps no lists
    if (child->FOwner == parent) child->FOwner = nullptr;
    child.Reset();
  }
  pending = nullptr;
}

int32_t THtmlElement::_Release() noexcept {
  int32_t count = --FRefCount;
  if (count == 0) Destroy(this);
  return count;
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

void THtmlElement::AddLinkedNode(THtmlElement* node) {
  if (!FLinkedNodes) FLinkedNodes = std::make_unique<std::vector<THtmlElement*>>();
  FLinkedNodes->push_back(node);
}

void THtmlElement::RemoveLinkedNode(THtmlElement* node) noexcept {
  if (!FLinkedNodes) return;
  auto it = std::find(FLinkedNodes->begin(), FLinkedNodes->end(), node);
  if (it != FLinkedNodes->end()) FLinkedNodes->erase(it);
}

void THtmlElement::AppendChild(THtmlElement* child) {
  FChildren.emplace_back(child);
  child->FOwner = this;
}

Ref<IHtmlElement> THtmlElement::GetParent() { return FOwner; }

void THtmlElement::SetNodeName(std::u16string_view name) {
  FTagName = HtmlString(UpperCaseAscii(name));
  if (FCloseTag) FCloseTag->SetNodeName(name);
}

Ref<IHtmlElement> THtmlElement::GetChild(int32_t index) {
  if (index < 0 || index >= GetChildCount()) throw EArgumentOutOfRangeException();
  return FChildren[static_cast<size_t>(index)];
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

WideString THtmlElement::GetAttribute(std::u16string_view name) {
  const HtmlString* value = FAttributes.Find(LowerCaseAscii(name));
  return value ? value->Str() : WideString();
}

void THtmlElement::SetAttribute(std::u16string_view name, std::u16string_view value) {
  FAttributes.Set(HtmlString(LowerCaseAscii(name)), HtmlString(value));
}

void THtmlElement::RemoveAttribute(std::u16string_view name) {
  FAttributes.Remove(LowerCaseAscii(name));
  if (FCloseTag) FCloseTag->RemoveAttribute(name);
}

bool THtmlElement::HasAttribute(std::u16string_view name) {
  return FAttributes.Find(LowerCaseAscii(name)) != nullptr;
}

WideString THtmlElement::GetAttributeKey(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= FAttributes.Count()) return {};
  return FAttributes.Entries()[static_cast<size_t>(index)].Key.Str();
}

int32_t THtmlElement::DetachChild(const Ref<IHtmlElement>& child) {
  THtmlElement* node = child ? From(child.Get()) : nullptr;
  if (node && node->FOwner == this) {
    auto it = std::find_if(FChildren.begin(), FChildren.end(),
                           [node](const Ref<THtmlElement>& c) { return c.Get() == node; });
    if (it != FChildren.end()) {
      // The detached node keeps answering this node as its parent.
      AddLinkedNode(node);
      FChildren.erase(it);
    }
  }
  return -1;
}

void THtmlElement::Detach() {
  if (FOwner) FOwner->DetachChild(Ref<IHtmlElement>(this));
}

Ref<IHtmlElement> THtmlElement::AddChild(std::u16string_view tagName) {
  if (tagName.empty()) return {};
  Ref<THtmlElement> element(new THtmlElement(this, {}, 0, 0));
  element->SetNodeName(tagName);
  element->FClosed = true;
  // The end-tag node's parent link also points here, though it is no child.
  Ref<THtmlElement> endTag(new THtmlElement(this, {}, 0, 0));
  AddLinkedNode(endTag.Get());
  element->FCloseTag = endTag;
  endTag->SetNodeName(tagName);
  FChildren.push_back(element);
  return element;
}

Ref<IHtmlElementList> THtmlElement::Select(std::u16string_view selector) {
  return SelectNodes(*this, selector);
}

// ----------------------------------------------------------- TIHtmlElementList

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

Ref<IHtmlElement> TIHtmlElementList::GetItems(int32_t index) {
  if (index < 0 || index >= GetCount()) throw EArgumentOutOfRangeException();
  return FList[static_cast<size_t>(index)];
}

void TIHtmlElementList::SetItems(int32_t index, THtmlElement* value) {
  if (index < 0 || index >= GetCount()) throw EArgumentOutOfRangeException();
  FList[static_cast<size_t>(index)] = value;
}

int32_t TIHtmlElementList::Add(THtmlElement* item) {
  FList.emplace_back(item);
  return static_cast<int32_t>(FList.size() - 1);
}

int32_t TIHtmlElementList::IndexOf(const THtmlElement* item) const noexcept {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].Get() == item) return static_cast<int32_t>(i);
  return -1;
}

void TIHtmlElementList::DetachAll() {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (GetItems(i)->GetParent()) {
      Ref<IHtmlElement> item = GetItems(i);
      item->GetParent()->DetachChild(item);
    }
  }
}

void TIHtmlElementList::Remove(const Ref<IHtmlElement>& item) {
  const THtmlElement* node = item ? THtmlElement::From(item.Get()) : nullptr;
  int32_t index = IndexOf(node);
  if (node && index >= 0) FList.erase(FList.begin() + index);
}

void TIHtmlElementList::ForEach(const THtmlElementCallback& callback) {
  if (!callback) return;
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) callback(i, GetItems(i));
}

WideString TIHtmlElementList::GetPlainText() {
  WideString text;
  for (const Ref<THtmlElement>& item : FList) CollectText(*item, text);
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
