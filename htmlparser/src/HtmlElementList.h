#pragma once
// TIHtmlElementList: the class of the lists that queries answer, behind
// IHtmlElementList (htmlparser/HtmlElementList.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "HtmlElement.h"
#include "htmlparser/HtmlElementList.h"
#include "htmlparser/Interface.h"

namespace HtmlTree {

// A list of nodes: a query's result. Entries are counted and compare by
// identity. Remove empties an entry's slot rather than moving the later
// ones (an index operation closes the gaps first), so that removing many
// entries costs linear time.
class TIHtmlElementList final : public IHtmlElementList {
 public:
  TIHtmlElementList() = default;

  bool QueryInterface(const TGUID& iid, void** obj) noexcept override;
  int32_t _AddRef() noexcept override { return ++FRefCount; }
  int32_t _Release() noexcept override;

  int32_t GetCount() override { return static_cast<int32_t>(FList.size() - FEmptySlots); }
  Ref<IHtmlElement> GetItems(int32_t index) override;
  void DetachAll() override;
  void Remove(const Ref<IHtmlElement>& item) override;
  void ForEach(const THtmlElementCallback& callback) override;
  WideString GetPlainText() override;
  std::unique_ptr<THtmlListEnumerator> GetEnumerator() override;

  // Appends `item` (one counted reference) and answers its index; no item
  // raises EArgumentOutOfRangeException.
  int32_t Add(THtmlElement* item);
  // The first index holding `item`, or -1.
  int32_t IndexOf(const THtmlElement* item);
  // Replaces the entry at `index`; a bad index, or no value, raises
  // EArgumentOutOfRangeException and changes nothing.
  void SetItems(int32_t index, THtmlElement* value);
  // The entries in order.
  std::span<THtmlElement* const> Items();

 private:
  ~TIHtmlElementList();
  void CloseGaps() noexcept;

  int32_t FRefCount = 0;
  std::vector<THtmlElement*> FList;  // each entry counted; nullptr: a removed entry
  size_t FEmptySlots = 0;
  // Where each node first stands in FList, made by the first Remove after a change of order.
  std::unique_ptr<std::unordered_map<const THtmlElement*, size_t>> FPlaces;
  bool FRepeats = false;  // while FPlaces exists: whether some node stands in FList twice
};

}  // namespace HtmlTree
