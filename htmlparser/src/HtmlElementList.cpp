#include "HtmlElementList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "HtmlDocument.h"
#include "Serializer.h"
#include "htmlparser/HtmlError.h"

namespace HtmlTree {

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
  for (THtmlElement* item : Items()) CollectText(item->Document(), item->Number(), text);
  return text;
}

std::unique_ptr<THtmlListEnumerator> TIHtmlElementList::GetEnumerator() {
  return std::make_unique<THtmlListEnumerator>(Ref<IHtmlElementList>(this));
}

}  // namespace HtmlTree
