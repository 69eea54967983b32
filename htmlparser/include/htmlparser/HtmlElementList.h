#pragma once
// IHtmlElementList: the counted interface of a list of nodes answered by a
// query, with its enumerator THtmlListEnumerator and range-for over a list.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "HtmlElement.h"
#include "HtmlRef.h"
#include "Interface.h"

namespace HtmlTree {

class THtmlListEnumerator;

// Called by ForEach with each entry's 0-based index and the entry.
using THtmlElementCallback = std::function<void(int32_t index, const Ref<IHtmlElement>& element)>;

// A list of nodes answered by a query.
class IHtmlElementList : public IInterface {
 public:
  static constexpr TGUID IID = {0x8E1380C6, 0x4263, 0x4BF6, {0x8D, 0x10, 0x09, 0x1A, 0x86, 0xD8, 0xE7, 0xD9}};

  virtual int32_t GetCount() = 0;
  virtual Ref<IHtmlElement> GetItems(int32_t index) = 0;  // 0-based; EArgumentOutOfRangeException
  virtual void DetachAll() = 0;  // detaches every entry from its parent; entries stay listed
  virtual void Remove(const Ref<IHtmlElement>& item) = 0;
  // Calls `callback` with each entry and its index, over the entries as they
  // stood when the call began: the callback may remove entries or release the
  // list, and what it changes shows once the walk ends.
  virtual void ForEach(const THtmlElementCallback& callback) = 0;
  virtual WideString GetPlainText() = 0;  // the entries' plain texts, joined
  // A new enumerator over this list; the caller owns it.
  virtual std::unique_ptr<THtmlListEnumerator> GetEnumerator() = 0;

 protected:
  ~IHtmlElementList() = default;
};

// Walks a list from first to last: MoveNext until it answers false, reading
// Current after each true answer. Holds a counted reference to the list.
class THtmlListEnumerator {
 public:
  explicit THtmlListEnumerator(Ref<IHtmlElementList> list) : FList(std::move(list)) {}
  // Steps to the next entry while there is one; at the end it answers false
  // and stays where it is.
  bool MoveNext() {
    if (FIndex >= FList->GetCount() - 1) return false;
    ++FIndex;
    return true;
  }
  // EArgumentOutOfRangeException before the first step.
  Ref<IHtmlElement> GetCurrent() { return FList->GetItems(FIndex); }
  Ref<IHtmlElement> Current() { return GetCurrent(); }

 private:
  int32_t FIndex = -1;
  Ref<IHtmlElementList> FList;
};

// Range-for over a list: `for (const Ref<IHtmlElement>& e : list)`. The walk
// holds the list (begin's iterator counts a reference), so a loop body that
// lets the caller's reference go does not pull the list from under it.
class THtmlListIterator {
 public:
  THtmlListIterator(Ref<IHtmlElementList> list, int32_t index) : FList(std::move(list)), FIndex(index) {}
  Ref<IHtmlElement> operator*() const { return FList->GetItems(FIndex); }
  THtmlListIterator& operator++() {
    ++FIndex;
    return *this;
  }
  // The count is read afresh at every step, as MoveNext does (the end
  // iterator holds nothing and is never asked).
  bool operator!=(const THtmlListIterator&) const { return FIndex < FList->GetCount(); }

 private:
  Ref<IHtmlElementList> FList;  // counted; none in the end iterator
  int32_t FIndex;
};
inline THtmlListIterator begin(const Ref<IHtmlElementList>& list) { return {list, 0}; }
inline THtmlListIterator end(const Ref<IHtmlElementList>&) { return {nullptr, 0}; }

}  // namespace HtmlTree
