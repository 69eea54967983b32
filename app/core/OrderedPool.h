#pragma once
// A pool of worker threads whose results come out in order: item i's result
// is handed to the caller's thread after item i - 1's, however the work
// interleaves. At most a window of items is worked on or waiting to be handed
// out at any time, so memory stays bounded however many items there are.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Quorvane {

// Runs `work(i)` for each i in 0 .. count - 1 on `threads` threads (at least
// one) and calls `deliver(i, result)` on the calling thread for each i in
// order. No item is started before the one `window` places earlier has been
// delivered. While the calling thread waits for the next result it calls
// `wait()` every `tick`. `work` must not raise; when `deliver` or `wait`
// raises, the items under way are finished, no other is started, and the
// error goes on to the caller. A single item is worked on the calling thread
// itself (a thread costs more than that item's wait).
template <class TResult>
void RunInOrder(std::size_t count, unsigned threads, std::size_t window,
                const std::function<TResult(std::size_t)>& work,
                const std::function<void(std::size_t, TResult&&)>& deliver, const std::function<void()>& wait,
                std::chrono::milliseconds tick) {
  if (count == 1) {
    deliver(0, work(0));
    return;
  }
  if (threads == 0) threads = 1;
  if (window < threads) window = threads;
  struct TState {
    std::mutex Lock;
    std::condition_variable Room;               // a worker may start the next item
    std::condition_variable Ready;              // a result came in
    std::vector<std::optional<TResult>> Slots;  // item i's result at i % window
    std::size_t NextToStart = 0;
    std::size_t NextToDeliver = 0;
    bool Stop = false;
  } state;
  state.Slots.resize(window);

  auto worker = [&] {
    for (;;) {
      std::size_t item;
      {
        std::unique_lock<std::mutex> hold(state.Lock);
        state.Room.wait(hold, [&] {
          return state.Stop || state.NextToStart >= count || state.NextToStart < state.NextToDeliver + window;
        });
        if (state.Stop || state.NextToStart >= count) return;
        item = state.NextToStart++;
      }
      TResult result = work(item);
      {
        std::lock_guard<std::mutex> hold(state.Lock);
        state.Slots[item % window].emplace(std::move(result));
      }
      state.Ready.notify_one();
    }
  };

  std::vector<std::thread> pool;
  const std::size_t poolSize = std::min<std::size_t>(threads, count);
  pool.reserve(poolSize);
  auto stopAll = [&] {
    {
      std::lock_guard<std::mutex> hold(state.Lock);
      state.Stop = true;
    }
    state.Room.notify_all();
    for (std::thread& thread : pool) thread.join();
  };
  try {
    for (std::size_t i = 0; i < poolSize; ++i) pool.emplace_back(worker);
    for (std::size_t item = 0; item < count; ++item) {
      std::optional<TResult> result;
      for (;;) {
        {
          std::unique_lock<std::mutex> hold(state.Lock);
          std::optional<TResult>& slot = state.Slots[item % window];
          if (state.Ready.wait_for(hold, tick, [&] { return slot.has_value(); })) {
            result = std::move(slot);
            slot.reset();
            ++state.NextToDeliver;
            break;
          }
        }
        wait();
      }
      state.Room.notify_all();
      deliver(item, std::move(*result));
    }
  } catch (...) {
    stopAll();
    throw;
  }
  stopAll();
}

}  // namespace Quorvane
