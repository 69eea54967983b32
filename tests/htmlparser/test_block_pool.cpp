// The node block pool and the parse that takes its source over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BlockPool.h"
#include "TreeBuilder.h"

using namespace HtmlTree;

namespace {

constexpr size_t kBlockSize = 40;

// Fills a block with a pattern drawn from its number, so that overlapping
// blocks or a free list written into a live block show up.
void Fill(void* block, uint32_t number) { std::memset(block, static_cast<int>(number & 0xFF), kBlockSize); }
bool Holds(const void* block, uint32_t number) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  return std::all_of(bytes, bytes + kBlockSize, [&](unsigned char b) { return b == (number & 0xFF); });
}

}  // namespace

// Several chunks' worth of blocks, freed in a shuffled order while new ones
// are made: every live block is distinct, aligned and keeps its contents.
TEST(BlockPool, LiveBlocksStayDistinctAcrossChunksAndReuse) {
  TBlockPool pool(kBlockSize);
  std::mt19937 random(7);
  std::vector<std::pair<void*, uint32_t>> live;
  uint32_t made = 0;
  for (int round = 0; round < 6; ++round) {
    for (uint32_t i = 0; i < TBlockPool::kBlocksPerChunk * 3 + 17; ++i) {
      void* block = pool.Allocate();
      ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
      Fill(block, made);
      live.push_back({block, made++});
    }
    std::shuffle(live.begin(), live.end(), random);
    const size_t keep = live.size() / 3;
    for (size_t i = keep; i < live.size(); ++i) pool.Free(live[i].first);
    live.resize(keep);
    std::set<void*> distinct;
    for (const auto& [block, number] : live) {
      EXPECT_TRUE(Holds(block, number));
      EXPECT_TRUE(distinct.insert(block).second);
    }
  }
  for (const auto& entry : live) pool.Free(entry.first);
  pool.Free(nullptr);  // allowed, does nothing
}

// A whole pool's worth freed and made again (empty chunks kept or given back).
TEST(BlockPool, EmptiedChunksAreReusedOrReturned) {
  TBlockPool pool(kBlockSize);
  for (int round = 0; round < 3; ++round) {
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < TBlockPool::kBlocksPerChunk * (TBlockPool::kKeptEmptyChunks + 4); ++i)
      blocks.push_back(pool.Allocate());
    for (size_t i = 0; i < blocks.size(); ++i) Fill(blocks[i], static_cast<uint32_t>(i));
    for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(Holds(blocks[i], static_cast<uint32_t>(i)));
    for (void* block : blocks) pool.Free(block);
  }
}

// A temporary text is taken over rather than copied; the tree is the same as
// from a view, and its texts stay readable after the caller's string is gone.
TEST(ParseHtml, ATemporaryTextIsTakenOver) {
  const std::u16string page = u"<p class=x>a &amp; b<br>c</p><!-- n -->";
  Ref<IHtmlElement> fromView = ParseHtml(std::u16string_view(page));
  Ref<IHtmlElement> owned = ParseHtml(std::u16string(page));
  EXPECT_EQ(owned->GetOuterMarkup(), fromView->GetOuterMarkup());
  EXPECT_EQ(owned->GetChild(0)->GetAttribute(u"class"), u"x");
  EXPECT_EQ(owned->GetChild(1)->GetSourceText(), u"<!-- n -->");
  EXPECT_EQ(owned->GetPlainText(), fromView->GetPlainText());
  EXPECT_EQ(ParseHtml(std::u16string())->GetChildCount(), 0);
  EXPECT_EQ(ParseHtml(std::u16string(u"x"))->GetChild(0)->GetOwnText(), u"x");  // a short text
}
