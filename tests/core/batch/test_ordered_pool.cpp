// The ordered pool: results come out in order whatever the threads do, no
// more than the window is under way, and an error of the writer stops it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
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

}  // namespace
