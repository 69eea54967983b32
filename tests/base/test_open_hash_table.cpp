// The open-addressing table: every entry added is found again, through
// growth, through runs of colliding hashes that wrap past the last slot,
// and by a key the slot does not store; an absent one gives a free slot;
// FindOrAdd adds once; Clear frees all.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/OpenHashTable.h"

using namespace Base;

namespace {

// A slot that stores a hash and the index of its text in a list beside the
// table, as the link list does.
struct TSlot {
  size_t Hash = 0;
  uint32_t Index = UINT32_MAX;
};

struct TRules {
  static bool IsFree(const TSlot& slot) noexcept { return slot.Index == UINT32_MAX; }
  static size_t Hash(const TSlot& slot) noexcept { return slot.Hash; }
};

using TTable = TOpenHashTable<TSlot, TRules, 4>;

// The texts' hashes: distinct, or all alike, or alike in the low bits only
// (so that they collide in every size), or near the table's end (so that
// the runs wrap).
struct THashes {
  const char* Name;
  size_t (*Of)(size_t i);
};
const THashes kHashes[] = {
    {"distinct", [](size_t i) -> size_t { return i * 0x9E3779B97F4A7C15ull; }},
    {"all alike", [](size_t) { return size_t{7}; }},
    {"alike in the low bits", [](size_t i) { return (i << 40) | 3; }},
    {"near the end", [](size_t i) { return size_t{0} - 1 - i % 3; }},
};

}  // namespace

TEST(OpenHashTable, EveryEntryIsFoundThroughGrowthAndCollisions) {
  for (const THashes& hashes : kHashes) {
    SCOPED_TRACE(hashes.Name);
    std::vector<std::string> texts;
    TTable table;
    auto find = [&](const std::string& text, size_t hash) {
      const TSlot& slot =
          table.Lookup(hash, [&](const TSlot& s) { return s.Hash == hash && texts[s.Index] == text; });
      return TRules::IsFree(slot) ? nullptr : &slot;
    };
    EXPECT_EQ(find("none", 1), nullptr);  // the empty table
    for (size_t i = 0; i < 300; ++i) {
      const std::string text = "text " + std::to_string(i);
      const size_t hash = hashes.Of(i);
      const auto [slot, added] = table.FindOrAdd(
          hash, [&](const TSlot& s) { return s.Hash == hash && texts[s.Index] == text; },
          [&] {
            return TSlot{hash, static_cast<uint32_t>(texts.size())};
          });
      ASSERT_TRUE(added) << i;
      texts.push_back(text);
      ASSERT_EQ(slot->Index, i);
    }
    EXPECT_EQ(table.Count(), 300u);
    for (size_t i = 0; i < 300; ++i) {
      const TSlot* slot = find(texts[i], hashes.Of(i));
      ASSERT_NE(slot, nullptr) << i;
      EXPECT_EQ(slot->Index, i);
      const auto [again, added] = table.FindOrAdd(
          hashes.Of(i), [&](const TSlot& s) { return s.Index == i; }, [] { return TSlot{}; });
      EXPECT_FALSE(added);
      EXPECT_EQ(again, slot);
    }
    EXPECT_EQ(find("text 300", hashes.Of(300)), nullptr);
    EXPECT_EQ(table.Count(), 300u);
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(find(texts[0], hashes.Of(0)), nullptr);
  }
}

TEST(OpenHashTable, ReservedRoomTakesTheEntriesWithoutMovingThem) {
  TTable table;
  table.Reserve(100);
  table.Add({5, 0});
  const TSlot* first = &table.Lookup(5, [](const TSlot& s) { return s.Index == 0; });
  for (uint32_t i = 1; i < 100; ++i) table.Add({i * 31, i});
  EXPECT_EQ(&table.Lookup(5, [](const TSlot& s) { return s.Index == 0; }), first);
  for (uint32_t i = 1; i < 100; ++i)
    EXPECT_EQ(table.Lookup(i * 31, [i](const TSlot& s) { return s.Index == i; }).Index, i);
}
