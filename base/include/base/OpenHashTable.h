#pragma once
// The one hash table of the hand-made indexes: open addressing with linear
// probing over a flat vector of the caller's own slots, a power of two in
// size and kept at most half full. A slot is whatever the index needs (a key
// and a number, a hash and a line index), so each index keeps its layout:
// no allocation per entry, no node, no stored state beside the slots.
// Entries are never removed one by one.
//
// TSlot: a default-made slot is free. TRules gives, as static functions:
//   bool IsFree(const TSlot&)   whether a slot holds no entry;
//   size_t Hash(const TSlot&)   the hash of the entry a slot holds (growing
//                               the table moves entries by it).
// A lookup gives the entry's hash and a test of a slot in use (`matches`),
// so an entry is found by a key it does not store (a line's text by its
// index) as readily as by one it does.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Base {

template <class TSlot, class TRules, size_t kFirstSize = 16>
class TOpenHashTable {
  static_assert((kFirstSize & (kFirstSize - 1)) == 0 && kFirstSize >= 2, "a power of two");

 public:
  size_t Count() const noexcept { return FCount; }

  // The slot in use that `matches` accepts, or else a free slot (whose
  // fields say "none" as a default-made slot does).
  template <class TMatches>
  const TSlot& Lookup(size_t hash, TMatches&& matches) const noexcept {
    if (FSlots.empty()) return kFree;
    const size_t mask = FSlots.size() - 1;
    size_t i = hash & mask;
    while (!TRules::IsFree(FSlots[i]) && !matches(FSlots[i])) i = (i + 1) & mask;
    return FSlots[i];
  }

  // The slot in use that `matches` accepts, or else a new one set to
  // make(); the flag tells whether it is new. make() must answer a slot in
  // use whose Hash is `hash`.
  template <class TMatches, class TMake>
  std::pair<TSlot*, bool> FindOrAdd(size_t hash, TMatches&& matches, TMake&& make) {
    if ((FCount + 1) * 2 > FSlots.size()) Rehash(Grown());
    const size_t mask = FSlots.size() - 1;
    size_t i = hash & mask;
    for (; !TRules::IsFree(FSlots[i]); i = (i + 1) & mask)
      if (matches(FSlots[i])) return {&FSlots[i], false};
    FSlots[i] = make();
    ++FCount;
    return {&FSlots[i], true};
  }

  // Adds an entry the table does not hold.
  void Add(const TSlot& slot) {
    if ((FCount + 1) * 2 > FSlots.size()) Rehash(Grown());
    Place(slot);
    ++FCount;
  }

  // Makes room for `more` entries beyond those held, without growing on the way.
  void Reserve(size_t more) {
    size_t size = std::max(FSlots.size(), kFirstSize);
    while (size / 2 < FCount + more && size < (static_cast<size_t>(-1) >> 2)) size *= 2;
    if (size != FSlots.size()) Rehash(size);
  }

  // Frees every slot and keeps the room.
  void Clear() noexcept {
    if (FCount == 0) return;
    std::fill(FSlots.begin(), FSlots.end(), TSlot{});
    FCount = 0;
  }

 private:
  size_t Grown() const noexcept { return std::max(kFirstSize, FSlots.size() * 2); }

  // Puts `slot` in the first free slot from its hash on.
  void Place(const TSlot& slot) noexcept {
    const size_t mask = FSlots.size() - 1;
    size_t i = TRules::Hash(slot) & mask;
    while (!TRules::IsFree(FSlots[i])) i = (i + 1) & mask;
    FSlots[i] = slot;
  }

  // Moves every entry into a table of `size` slots. Rarely run, so kept out
  // of the lookups' callers (inlined, it made a select's scan of the node
  // table beside it slower).
  [[gnu::noinline]] void Rehash(size_t size) {
    std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(size));
    for (const TSlot& slot : old)
      if (!TRules::IsFree(slot)) Place(slot);
  }

  static constexpr TSlot kFree{};
  std::vector<TSlot> FSlots;  // a power of two in size, or empty
  size_t FCount = 0;          // slots in use
};

}  // namespace Base
