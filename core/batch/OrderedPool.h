#pragma once
// A pool of worker threads whose results come out in order: item i's result
// is handed on after item i - 1's, however the work interleaves. At most a
// window of items is worked on or waiting to be handed on at any time, so
// memory stays bounded however many items there are.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace Quorvane {

// Runs `work(i)` for each i in 0 .. count - 1 on `threads` threads (at least
// one; the calling thread is one of them) and calls `deliver(i, result)` for
// each i in order, one call at a time. No item is started before the one
// `window` places earlier has been delivered.
//
// The thread that finishes the next item to deliver delivers it, and every
// result that follows it and is ready, while the others go on working: no
// thread only waits to write, so `threads` threads keep as many cores busy,
// and a run on one thread is a plain loop.
//
// `work` must not raise; when `deliver` raises, the items under way are
// finished, no other is started, and the error goes on to the caller.
template <class TResult>
void RunInOrder(std::size_t count, unsigned threads, std::size_t window,
                const std::function<TResult(std::size_t)>& work,
                const std::function<void(std::size_t, TResult&&)>& deliver) {
  threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1)));
  if (threads == 1) {
    for (std::size_t i = 0; i < count; ++i) deliver(i, work(i));
    return;
  }
  window = std::max<std::size_t>(window, threads);
  struct TState {
    std::mutex Lock;
    std::condition_variable Room;               // the window moved on, or the run stopped
    std::vector<std::optional<TResult>> Slots;  // item i's result at i % window, until delivered
    std::size_t NextToStart = 0;
    std::size_t NextToDeliver = 0;
    bool Delivering = false;  // a thread is delivering now
    bool Stop = false;
    std::exception_ptr Error;  // what `deliver` raised
  } state;
  state.Slots.resize(window);

  // Delivers, in order, every result that is ready from NextToDeliver on;
  // called holding the lock, which is let go around each `deliver`.
  auto deliverReady = [&](std::unique_lock<std::mutex>& hold) {
    state.Delivering = true;
    while (!state.Stop) {
      std::optional<TResult>& slot = state.Slots[state.NextToDeliver % window];
      if (!slot) break;
      TResult result = std::move(*slot);
      slot.reset();
      const std::size_t item = state.NextToDeliver;
      hold.unlock();
      try {
        deliver(item, std::move(result));
      } catch (...) {
        hold.lock();
        state.Error = std::current_exception();
        state.Stop = true;
        break;
      }
      hold.lock();
      ++state.NextToDeliver;
      state.Room.notify_all();
    }
    state.Delivering = false;
    if (state.Stop) state.Room.notify_all();
  };

  auto worker = [&] {
    std::unique_lock<std::mutex> hold(state.Lock);
    for (;;) {
      state.Room.wait(hold, [&] {
        return state.Stop || state.NextToStart >= count || state.NextToStart < state.NextToDeliver + window;
      });
      if (state.Stop || state.NextToStart >= count) return;
      const std::size_t item = state.NextToStart++;
      hold.unlock();
      TResult result = work(item);
      hold.lock();
      state.Slots[item % window].emplace(std::move(result));
      if (item == state.NextToDeliver && !state.Delivering) deliverReady(hold);
    }
  };

  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  try {
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(worker);
  } catch (const std::system_error&) {
    // No more threads to be had: those there are do the work.
  }
  worker();
  for (std::thread& thread : pool) thread.join();
  if (state.Error) std::rethrow_exception(state.Error);
}

}  // namespace Quorvane
