#include "SelectorMatcher.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "ElementWalk.h"
#include "HtmlDocument.h"
#include "base/AsciiCase.h"
#include "base/OpenHashTable.h"

namespace HtmlTree {

namespace {

// Calls `onWord` with each word of `text` (see SplitWords) until it answers false.
template <class F>
void ForEachWord(const TCharSet& separators, std::u16string_view text, F onWord) {
  constexpr size_t kNone = std::u16string_view::npos;
  size_t start = kNone;
  char16_t quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
      if (start == kNone) start = i;
      continue;
    }
    if (separators.Contains(c)) {
      if (start != kNone && !onWord(text.substr(start, i - start))) return;
      start = kNone;
      continue;
    }
    if (start == kNone) start = i;
  }
  if (start != kNone) onWord(text.substr(start));
}

constexpr TCharSet kWordSeparators = {u'\t', u'\n', u'\r', u' '};
constexpr TCharSet kFirstWordSeparators = {u'\t', u'\n', u'\r', u' ', u'-', u'_'};

// The value of the attribute the test names; none when the node lacks it.
std::optional<std::u16string_view> ValueOf(const TAttrSelectorItem& item, const THtmlElement& node) {
  const TAttribute* attribute = node.FindAttribute(item.Key);
  if (!attribute) return std::nullopt;
  return attribute->Value();
}

// Whether `text` equals the test's value: exactly, or with the flag "i"
// ASCII case ignored.
bool IsValue(const TAttrSelectorItem& item, std::u16string_view text) noexcept {
  return item.IgnoreCase ? Base::EqualsIgnoringAsciiCase(text, item.Value) : text == item.Value;
}

// The tests on the value of the attribute (none when the node lacks it).
using TValueTest = bool (*)(const TAttrSelectorItem& item, std::optional<std::u16string_view> a);

bool TestExist(const TAttrSelectorItem&, std::optional<std::u16string_view> a) { return a.has_value(); }

bool TestEqual(const TAttrSelectorItem& item, std::optional<std::u16string_view> a) {
  return a && IsValue(item, *a);
}

bool TestNotEqual(const TAttrSelectorItem& item, std::optional<std::u16string_view> a) {
  return a && !IsValue(item, *a);
}

bool TestIncludeWord(const TAttrSelectorItem& item, std::optional<std::u16string_view> a) {
  if (!a) return false;
  bool found = false;
  ForEachWord(kWordSeparators, *a, [&](std::u16string_view word) {
    found = IsValue(item, word);
    return !found;
  });
  return found;
}

bool TestBeginWord(const TAttrSelectorItem& item, std::optional<std::u16string_view> a) {
  if (!a) return false;
  bool found = false;
  ForEachWord(kFirstWordSeparators, *a, [&](std::u16string_view word) {
    found = IsValue(item, word);
    return false;  // the first word decides
  });
  return found;
}

bool TestBegin(const TAttrSelectorItem& item, std::optional<std::u16string_view> a) {
  return a && item.Value.size() < a->size() && IsValue(item, a->substr(0, item.Value.size()));
}

bool TestEnd(const TAttrSelectorItem& item, std::optional<std::u16string_view> a) {
  return a && item.Value.size() < a->size() && IsValue(item, a->substr(a->size() - item.Value.size()));
}

bool TestContain(const TAttrSelectorItem& item, std::optional<std::u16string_view> a) {
  if (!a || item.Value.empty()) return false;
  if (!item.IgnoreCase) return a->find(item.Value) != std::u16string_view::npos;
  for (size_t at = 0; at + item.Value.size() <= a->size(); ++at)
    if (IsValue(item, a->substr(at, item.Value.size()))) return true;
  return false;
}

constexpr TValueTest kValueTests[8] = {TestExist,     TestEqual, TestNotEqual, TestIncludeWord,
                                       TestBeginWord, TestBegin, TestEnd,      TestContain};

template <TAttrOperator Operator>
bool TestNode(const TAttrSelectorItem& item, const THtmlElement& node) {
  return kValueTests[Operator](item, ValueOf(item, node));
}

// Whether node `number` passes every attribute test, reading each value
// from its tag without making its object.
bool PassesAttributeTests(THtmlDocument& document, uint32_t number,
                          const std::vector<TAttrSelectorItem>& tests, std::u16string& value) {
  for (const TAttrSelectorItem& test : tests) {
    const bool present = document.AttributeValue(number, test.Key, &value);
    if (!kValueTests[test.AttrOperator](test,
                                        present ? std::optional<std::u16string_view>(value) : std::nullopt))
      return false;
  }
  return true;
}

// Node kinds other than elements ("#TEXT", "#COMMENT", ...) are passed over
// by the sibling combinators.
bool IsKindNode(const THtmlElement& node) noexcept {
  return (node.Document().Names().Flags(node.NameId()) & nfKind) != 0;
}

// The number a compound's type name has in `document`: kAnyName when the
// compound names no type (empty or "*"), kNoName when no node of the
// document carries the name.
constexpr TNameId kAnyName = kNoName - 1;
TNameId TypeNameOf(const TCSSSelectorItem& item, const THtmlDocument& document) {
  if (item.szTag.empty() || item.szTag == u"*") return kAnyName;
  return document.Names().Find(item.szTag);
}

// MatchSelectorItem with the type name's number looked up already.
bool MatchCompound(const THtmlElement& node, const TCSSSelectorItem& item, TNameId type) {
  if (type != kAnyName && node.NameId() != type) return false;
  for (const TAttrSelectorItem& attr : item.Attributes)
    if (!AttrTests[attr.AttrOperator](attr, node)) return false;
  return true;
}

// A key of the walk's tables that pairs a node with a number.
struct TKey {
  const void* A = nullptr;  // never null in a stored key; null marks an empty slot
  uint64_t B = 0;
  bool operator==(const TKey&) const = default;
};

inline uint64_t Mix(uint64_t x) noexcept {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  x ^= x >> 33;
  return x;
}
inline uint64_t HashOf(const void* key) noexcept { return Mix(reinterpret_cast<uintptr_t>(key)); }
inline uint64_t HashOf(const TKey& key) noexcept {
  return Mix(reinterpret_cast<uintptr_t>(key.A) ^ (key.B * 0x9E3779B97F4A7C15ull));
}
inline bool IsEmptyKey(const void* key) noexcept { return key == nullptr; }
inline bool IsEmptyKey(const TKey& key) noexcept { return key.A == nullptr; }

struct TNoValue {};

// A map (or, with the value TNoValue, which takes no room, a set) keyed by
// a node pointer or a TKey, on the one open-addressing table. Slots are
// small and flat: per-entry allocations and large slots (memory touched for
// the first time is costly) dominated queries on large pages. Clear empties
// all.
template <class Key, class Value = TNoValue>
class TFlatTable {
 public:
  // The value under `key`, or nullptr.
  const Value* Find(const Key& key) const {
    const TSlot& slot = FTable.Lookup(HashOf(key), [&key](const TSlot& s) { return s.K == key; });
    return IsEmptyKey(slot.K) ? nullptr : &slot.V;
  }
  // The value under `key`, stored as `init` first when absent; the flag
  // tells whether it was absent.
  std::pair<Value*, bool> TryEmplace(const Key& key, const Value& init) {
    const auto [slot, added] = FTable.FindOrAdd(
        HashOf(key), [&key](const TSlot& s) { return s.K == key; },
        [&] {
          return TSlot{key, init};
        });
    return {&slot->V, added};
  }
  // Adds `key`; answers false when it was there already.
  bool Insert(const Key& key) { return TryEmplace(key, Value{}).second; }
  void Clear() { FTable.Clear(); }

 private:
  struct TSlot {
    Key K{};
    [[no_unique_address]] Value V{};
  };
  struct TRules {
    static bool IsFree(const TSlot& slot) noexcept { return IsEmptyKey(slot.K); }
    static size_t Hash(const TSlot& slot) noexcept { return static_cast<size_t>(HashOf(slot.K)); }
  };
  Base::TOpenHashTable<TSlot, TRules> FTable;
};

// The walk of one query. Its rule, for node N, compound k of n, and the
// only-this-node flag:
//  1. If N matches compound k:
//     - k = n - 1: list N unless it is listed already;
//     - otherwise by the combinator before compound k + 1:
//       descendant: walk (C, k + 1, off) for each child C in order;
//       child:      walk (C, k + 1, on) for each child C in order;
//       next sibling: walk (S, k + 1, on) for the first later sibling S that
//                     is an element (kind nodes passed over);
//       following siblings: walk (S, k + 1, on) for every such later sibling.
//  2. Unless only-this-node: walk (C, k, off) for each child C in order.
// Step 1 with everything it sets off finishes before step 2 begins. A node
// without a parent, or missing from its parent's child list, has no siblings.
//
// The walk keeps an explicit stack of frames, one per walk in progress, in
// exactly the order a recursive walk would call them: a frame runs its test,
// then steps through its step-1 list, pushing one callee at a time and
// resuming only when that callee's frame is gone, then through its children
// for step 2.
//
// Repeated walks are skipped. With descendant combinators a node is reached
// along many paths (exponentially many on a deep tree), so the walk of each
// (node, k, only-this-node) runs at most once per complex selector. This
// changes neither the listed nodes nor their order:
//  - What a walk of a triple lists depends only on the tree and the triple;
//    the result list only suppresses repeats. So once a walk of a triple has
//    run to its end, every node it can find is listed, and a repeat would
//    append nothing.
//  - A triple is never met again while its first walk is still in progress.
//    Along any chain of calls k never decreases, and a call that keeps k goes
//    from a node to one of its children. A chain from (N, k) back to N at
//    the same k would therefore have to go from N down to N again, which a
//    tree does not allow. (The sibling combinators move sideways, but always
//    to k + 1.) So when a triple comes up again, its first walk is not on the
//    stack: it has finished, and by the first point everything it finds is
//    listed (its own skipped repeats were, inductively, finished walks too).
// Two kinds of walks do not repeat, so they get no record (which saves the
// table on the application's one-compound selectors and on child chains);
// leaving a walk unrecorded can only add work, never change the result:
//  - walks at the start position: they come only from the start node and
//    from step 2 at that position, once per node of the subtree;
//  - walks at a compound written after ">": they come only from the step 1
//    of the node's parent at the compound before, and that walk of the
//    parent runs once (by the record, or by one of these two rules; past the
//    start position all walks at one position share one flag, "on" unless
//    the compound follows a blank, since "off" walks there only come from
//    descendant steps and from step 2 of other "off" walks).
//
// Walks that another walk covers are skipped as well. Between two sibling
// combinators, a walk at a later compound finds at least what one at an
// earlier compound finds: if compounds k, k + 1, ..., k' are joined by
// blanks and ">" only, then
//     walk (N, k, on)  finds no more than  walk (N, k, off),  which finds
//     no more than  walk (N, k', off).
// (Whatever (N, k, ...) finds hangs from a chain of nodes matching k, k + 1,
// ..., each in the subtree of the one before, all inside N's subtree; the
// part of that chain from k' on is found by the off walk from N at k'.) So
// the walk keeps, per node and stretch of compounds between sibling
// combinators, the highest k of an off walk started there, and skips every
// walk of that node at that k or below in the same stretch. The covering
// walk has finished by then: a walk in progress only calls walks at a later
// compound or at nodes below its own, never (N, k) with k at or below its
// own k at the same node. On "div div ... div" over a deep chain this keeps
// the walk linear: without it, every node is walked at every compound up to
// its depth (time and memory as depth times length of the selector).
// Off walks are then never repeated, so the triple records above are kept
// for on walks only.
//
// The following-siblings loop is bounded the same way. Two loops for the
// same parent P and the same k, from siblings at indexes i' and i, are never
// nested (the calls a loop makes are at k + 1, and walks at k reach other
// nodes only by going down). So once the loop from i' has run, every later
// sibling after i' has been walked at (k + 1, on) to its end; a later loop
// from i need only go as far as i' (inclusive) and may skip the rest. (In
// the walk's order such loops start at rising indexes, so a repeated loop
// usually has nothing left to do; the bound does not rely on that.)
//
// The duplicate check uses a hash set beside the list, and the next element
// among a node's siblings comes from a per-parent index built once, so the
// walk stays linear in the work it does.
class TMatchWalk {
 public:
  explicit TMatchWalk(TIHtmlElementList& result) : FResult(result) {
    for (THtmlElement* item : result.Items()) FListed.Insert(item);
  }

  // Runs the walk of (node, position, onlyThisNode) for `items`.
  void Run(THtmlElement& node, const TCSSSelectorItems& items, size_t position, bool onlyThisNode) {
    if (position >= items.size()) return;
    FItems = &items;
    FStart = static_cast<uint32_t>(position);
    FDone.Clear();
    FFollowingFrom.Clear();
    FHighestOff.Clear();
    // The stretch of each compound: the number of sibling combinators up to it.
    FStretch.assign(items.size(), 0);
    FTypes.resize(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
      FTypes[k] = TypeNameOf(items[k], node.Document());
      if (k == 0) continue;
      const TSelectorItemRelation relation = items[k].Relation;
      FStretch[k] = FStretch[k - 1] + (relation == sirYoungerBrother || relation == sirAllYoungerBrother);
    }
    Call(&node, static_cast<uint32_t>(position), onlyThisNode);
    while (!FStack.empty()) Step();
  }

 private:
  enum TStage : uint8_t { stTest, stStep1, stStep2Start, stStep2 };

  struct TFrame {
    THtmlElement* Node;
    THtmlElement* List;  // the node whose child slots the stage steps through
    uint32_t K;
    uint32_t Index;  // next slot of List's children
    uint32_t End;    // end of the stretch of slots to step through
    bool Only;       // the only-this-node flag of this walk
    bool CallOnly;   // the flag for the step-1 calls
    bool SkipKinds;  // step 1 passes over kind nodes (sibling combinators)
    TStage Stage;
  };

  // Starts the walk of a triple unless it has run before or an off walk of
  // the node at a later compound of the same stretch covers it.
  //  1. A covering off walk recorded: skip.
  //  2. An off walk past the start position: record it as the node's highest.
  //  3. An on walk that may repeat: skip it when it ran before.
  void Call(THtmlElement* node, uint32_t k, bool only) {
    const TKey stretchKey{node, FStretch[k]};
    if (const uint32_t* highest = FHighestOff.Find(stretchKey); highest && *highest >= k) return;  // 1
    if (!only) {
      if (k > FStart) *FHighestOff.TryEmplace(stretchKey, k).first = k;  // 2
    } else if (k > FStart && (*FItems)[k].Relation != sirChildren &&
               !FDone.Insert({node, uint64_t{k} * 2 + only})) {
      return;  // 3
    }
    FStack.push_back({node, nullptr, k, 0, 0, only, false, false, stTest});
  }

  void Add(THtmlElement* node) {
    if (FListed.Insert(node)) FResult.Add(node);
  }

  // The slot of the first element (not a kind node) after `node` among its
  // parent's children, or the slot count; nullopt when the node has no
  // living parent or is not in its child list (then it has no siblings).
  // Each parent's slots are indexed once, from the last to the first.
  std::optional<uint32_t> NextElementSlot(const THtmlElement* node) {
    const THtmlElement* parent = node->Parent();
    if (!parent || !node->InChildList()) return std::nullopt;
    const auto [base, fresh] =
        FNextElementBase.TryEmplace(parent, static_cast<uint32_t>(FNextElement.size()));
    if (fresh) {
      const uint32_t slots = parent->SlotCount();
      FNextElement.resize(FNextElement.size() + slots);
      uint32_t next = slots;
      for (uint32_t i = slots; i-- > 0;) {
        FNextElement[*base + i] = next;
        const THtmlElement* child = parent->Slot(i);
        if (child && !IsKindNode(*child)) next = i;
      }
    }
    return FNextElement[*base + node->SlotIndex()];
  }

  // Advances the top frame by one move: its test, or one call of a loop, or
  // its end.
  void Step() {
    TFrame& f = FStack.back();
    switch (f.Stage) {
      case stTest: {
        f.Stage = stStep2Start;
        const TCSSSelectorItems& items = *FItems;
        if (!MatchCompound(*f.Node, items[f.K], FTypes[f.K])) return;
        if (f.K + 1 == items.size()) {
          Add(f.Node);
          return;
        }
        switch (items[f.K + 1].Relation) {
          case sirDescendant:
          case sirChildren:
            f.List = f.Node;
            f.Index = 0;
            f.End = f.Node->SlotCount();
            f.CallOnly = items[f.K + 1].Relation == sirChildren;
            f.SkipKinds = false;
            f.Stage = stStep1;
            return;
          case sirYoungerBrother: {
            const std::optional<uint32_t> next = NextElementSlot(f.Node);
            if (!next || *next >= f.Node->Parent()->SlotCount()) return;
            Call(f.Node->Parent()->Slot(*next), f.K + 1, true);  // f is not used after this
            return;
          }
          case sirAllYoungerBrother: {
            if (!NextElementSlot(f.Node)) return;  // no siblings
            THtmlElement* parent = f.Node->Parent();
            const uint32_t index = f.Node->SlotIndex();
            const auto [lowest, fresh] = FFollowingFrom.TryEmplace({parent, f.K}, index);
            uint32_t end = parent->SlotCount();
            if (!fresh) {
              end = std::min(end, *lowest + 1);  // the siblings after *lowest are done
              *lowest = std::min(*lowest, index);
            }
            f.List = parent;
            f.Index = index + 1;
            f.End = std::max(end, f.Index);
            f.CallOnly = true;
            f.SkipKinds = true;
            f.Stage = stStep1;
            return;
          }
          case sirNONE:
            return;
        }
        return;
      }
      case stStep1:
        while (f.Index < f.End) {
          THtmlElement* next = f.List->Slot(f.Index++);
          if (!next || (f.SkipKinds && IsKindNode(*next))) continue;
          Call(next, f.K + 1, f.CallOnly);  // f is not used after this
          return;
        }
        f.Stage = stStep2Start;
        return;
      case stStep2Start:
        if (f.Only) {
          FStack.pop_back();
          return;
        }
        f.List = f.Node;
        f.Index = 0;
        f.End = f.Node->SlotCount();
        f.Stage = stStep2;
        return;
      case stStep2:
        while (f.Index < f.End) {
          THtmlElement* child = f.List->Slot(f.Index++);
          if (!child) continue;
          Call(child, f.K, false);  // f is not used after this
          return;
        }
        FStack.pop_back();
        return;
    }
  }

  TIHtmlElementList& FResult;
  TFlatTable<const void*> FListed;  // the nodes in FResult
  const TCSSSelectorItems* FItems = nullptr;
  uint32_t FStart = 0;  // the position at which the walk started
  std::vector<TFrame> FStack;
  TFlatTable<TKey> FDone;                     // (node, 2k + 1) for on walks started past the start
  TFlatTable<TKey, uint32_t> FHighestOff;     // (node, stretch) -> highest k of an off walk started there
  std::vector<uint32_t> FStretch;             // per compound: sibling combinators up to it
  std::vector<TNameId> FTypes;                // per compound: its type name's number (TypeNameOf)
  TFlatTable<TKey, uint32_t> FFollowingFrom;  // (parent, k) -> lowest start of a following-siblings loop
  TFlatTable<const void*, uint32_t> FNextElementBase;  // parent -> where its slots start in FNextElement
  std::vector<uint32_t> FNextElement;                  // per indexed parent and slot: NextElementSlot
};

}  // namespace

const TAttrTest AttrTests[8] = {TestNode<aoExist>,       TestNode<aoEqual>,     TestNode<aoNotEqual>,
                                TestNode<aoIncludeWord>, TestNode<aoBeginWord>, TestNode<aoBegin>,
                                TestNode<aoEnd>,         TestNode<aoContain>};

std::vector<std::u16string_view> SplitWords(const TCharSet& separators, std::u16string_view text) {
  std::vector<std::u16string_view> words;
  ForEachWord(separators, text, [&words](std::u16string_view word) {
    words.push_back(word);
    return true;
  });
  return words;
}

// A node matches a compound when:
//  1. the compound's type name is empty, "*", or exactly the node name;
//  2. every attribute test of the compound holds, in order.
bool MatchSelectorItem(const THtmlElement& node, const TCSSSelectorItem& item) {
  return MatchCompound(node, item, TypeNameOf(item, node.Document()));
}

namespace {

// The walk of a selector of one compound (such as "a" or "img[src]") into an
// empty list: the start node and its subtree in pre-order (TreeWalker.h),
// each node that matches appended. This is what the general walk does for
// such a selector (with one compound, step 1 only lists a matching node, and
// step 2 goes on to the children in order at the same position), minus its
// tables:
//  - no record of finished walks: every walk is at the start position;
//  - no duplicate check: a pre-order walk from one node meets each node of
//    its subtree once, because a node enters a child list only when it is
//    made (while parsing, or by AddChild) and leaves it only by DetachChild,
//    so no node sits in two child lists or twice in one, and the child links
//    form a tree. The list starts empty, so nothing found here was listed
//    before.
//
// While no child list of the document has changed, the subtree of a parsed
// node is the run of node numbers from it to its End, in document order:
// the walk is then a scan of the node table, which makes objects only for
// the nodes it lists.
void CollectOneCompound(THtmlElement& start, const TCSSSelectorItem& item, TIHtmlElementList& result) {
  THtmlDocument& document = start.Document();
  const TNameId type = TypeNameOf(item, document);
  if (type == kNoName) return;  // no node carries the name
  const uint32_t first = start.Number();
  if (!document.StructureChanged() && first < document.ParsedCount()) {
    const uint32_t end = document.Node(first).End;
    std::u16string value;
    for (uint32_t k = first; k < end; ++k) {
      if (type != kAnyName && document.NameOf(k) != type) continue;
      if (!item.Attributes.empty() && !PassesAttributeTests(document, k, item.Attributes, value)) continue;
      result.Add(document.Object(k));
    }
    return;
  }
  struct TCollector {
    const TCSSSelectorItem& Item;
    const TNameId Type;
    TIHtmlElementList& Result;
    bool Enter(THtmlElement& node, uint32_t) {
      if ((Type == kAnyName || node.NameId() == Type) &&
          (Item.Attributes.empty() || MatchCompound(node, Item, Type)))
        Result.Add(&node);
      return true;
    }
    void Leave(THtmlElement&, uint32_t) {}
  } collector{item, type, result};
  WalkElements(start, collector);
}

// A text that two complex selectors share exactly when they are the same:
// every compound's relation, type name and attribute tests, each text
// preceded by its length.
std::u16string SelectorKey(const TCSSSelectorItems& items) {
  std::u16string key;
  auto count = [&key](size_t n) {
    key += static_cast<char16_t>(n >> 16);
    key += static_cast<char16_t>(n & 0xFFFF);
  };
  auto text = [&](std::u16string_view s) {
    count(s.size());
    key += s;
  };
  for (const TCSSSelectorItem& item : items) {
    key += static_cast<char16_t>(item.Relation);
    text(item.szTag);
    count(item.Attributes.size());
    for (const TAttrSelectorItem& attr : item.Attributes) {
      text(attr.Key);
      key += static_cast<char16_t>(attr.AttrOperator);
      key += static_cast<char16_t>(attr.IgnoreCase);
      text(attr.Value);
    }
  }
  return key;
}

}  // namespace

// Runs the walk once per complex selector, in group order, from position 0
// with only-this-node off; every selector appends only nodes not yet listed.
// A lone selector of one compound into an empty list takes the plain walk.
void CollectGroupMatches(THtmlElement& start, const TCSSSelectorItemGroup& group, TIHtmlElementList& result) {
  if (group.size() == 1 && group[0].size() == 1 && result.GetCount() == 0) {
    CollectOneCompound(start, group[0][0], result);
    return;
  }
  TMatchWalk walk(result);
  // A complex selector written a second time ("a, a") finds only what the
  // first run listed already: it runs once.
  std::unordered_set<std::u16string> seen;
  for (const TCSSSelectorItems& items : group)
    if (group.size() == 1 || seen.insert(SelectorKey(items)).second) walk.Run(start, items, 0, false);
}

// 1. Parse the selector into a fresh group (a parse error leaves no list).
// 2. Make a new list and fill it with the group's matches from `start`.
// 3. Answer the list.
Ref<IHtmlElementList> SelectNodes(THtmlElement& start, std::u16string_view selector) {
  TCSSSelectorItemGroup group;
  ParseSelector(selector, group);
  Ref<TIHtmlElementList> list(new TIHtmlElementList());
  CollectGroupMatches(start, group, *list);
  return list;
}

}  // namespace HtmlTree
