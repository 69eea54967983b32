// The ordered pool: results come out in order whatever the threads do, no
// more than the window is under way, and an error of the writer stops it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/batch/OrderedPool.h"

namespace {

// Items that take longer the earlier they come, so that later ones finish
// first; the writer sees them in order, one call at a time, and never more
// than the window is started ahead of it.
TEST(OrderedPool, ResultsComeInOrderWithinTheWindow) {
  for (unsigned threads : {1u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    const std::size_t count = 60;
    const std::size_t window = 2 * threads;
    std::atomic<std::size_t> started{0};
    std::atomic<std::size_t> delivered{0};
    std::atomic<bool> windowExceeded{false};
    std::atomic<int> delivering{0};
    std::vector<std::size_t> order;
    Quorvane::RunInOrder<std::size_t>(
        count, threads, window,
        [&](std::size_t i) {
          if (++started > delivered + window + 1) windowExceeded = true;  // + 1: the item being delivered
          std::this_thread::sleep_for(std::chrono::microseconds(200 * ((count - i) % 7)));
          return i * 10;
        },
        [&](std::size_t i, std::size_t&& result) {
          EXPECT_EQ(++delivering, 1);
          EXPECT_EQ(result, i * 10);
          order.push_back(i);
          ++delivered;
          --delivering;
        });
    std::vector<std::size_t> expected(count);
    for (std::size_t i = 0; i < count; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(windowExceeded);
  }
}

TEST(OrderedPool, AWriterErrorStopsTheRest) {
  std::atomic<std::size_t> worked{0};
  EXPECT_THROW(Quorvane::RunInOrder<int>(
                   1000, 2, 4,
                   [&](std::size_t) {
                     ++worked;
                     return 0;
                   },
                   [&](std::size_t i, int&&) {
                     if (i == 3) throw std::runtime_error("cannot write");
                   }),
               std::runtime_error);
  EXPECT_LE(worked.load(), 3u + 1 + 4);  // the window past the failed item at most
}

TEST(OrderedPool, NothingToDo) {
  bool called = false;
  Quorvane::RunInOrder<int>(
      0, 4, 8, [&](std::size_t) { return called = true, 0; }, [&](std::size_t, int&&) { called = true; });
  EXPECT_FALSE(called);
}

// A stream of unknown length: every item once, in order, on any number of
// threads; the delivering thread says when it has caught up, after the last
// result too.
TEST(OrderedPool, AStreamOfItemsInOrder) {
  for (unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    int produced = 0;
    std::vector<int> order;
    std::size_t caughtUp = 0;
    std::size_t deliveredAtLastCatchUp = 0;
    Quorvane::RunInOrder<int, int>(
        [&]() -> std::optional<int> {
          if (produced == 40) return std::nullopt;
          return produced++;
        },
        threads, {8, 0},
        [&](int&& i) {
          std::this_thread::sleep_for(std::chrono::microseconds(100 * ((40 - i) % 5)));
          return i * 2;
        },
        {},
        [&](std::size_t index, int&& result) {
          EXPECT_EQ(result, static_cast<int>(index) * 2);
          order.push_back(result / 2);
        },
        [&] {
          ++caughtUp;
          deliveredAtLastCatchUp = order.size();
        });
    ASSERT_EQ(order.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(order[i], i);
    EXPECT_GE(caughtUp, 1u);
    EXPECT_EQ(deliveredAtLastCatchUp, 40u);  // nothing delivered is left unflushed
  }
}

// The results waiting for an earlier one are bounded by their weight: while
// item 0 is slow, later items start only until the waiting ones weigh the bound.
TEST(OrderedPool, WaitingResultsAreBoundedByWeight) {
  std::atomic<int> started{0};
  std::atomic<bool> firstDone{false};
  std::atomic<int> startedBeforeFirstDone{0};
  int produced = 0;
  Quorvane::RunInOrder<int, std::string>(
      [&]() -> std::optional<int> {
        if (produced == 50) return std::nullopt;
        return produced++;
      },
      4, {100, 3000},
      [&](int&& i) {
        ++started;
        if (!firstDone) ++startedBeforeFirstDone;
        if (i == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          firstDone = true;
        }
        return std::string(1000, 'x');
      },
      [](const std::string& result) { return result.size(); }, [](std::size_t, std::string&&) {});
  EXPECT_EQ(started.load(), 50);
  // Item 0, three results of 1000 bytes waiting, and at most one on each other thread.
  EXPECT_LE(startedBeforeFirstDone.load(), 1 + 3 + 3);
}

// An error of the stream: everything before it is delivered, then it goes on.
TEST(OrderedPool, AStreamErrorComesAfterTheItemsBeforeIt) {
  for (unsigned threads : {1u, 3u}) {
    int produced = 0;
    std::vector<int> delivered;
    auto run = [&] {
      Quorvane::RunInOrder<int, int>(
          [&]() -> std::optional<int> {
            if (produced == 7) throw std::runtime_error("cannot read the list");
            return produced++;
          },
          threads, Quorvane::TPoolLimits{4, 0}, [](int&& i) { return i; }, {},
          [&](std::size_t, int&& result) { delivered.push_back(result); });
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  }
}

}  // namespace
