#pragma once
// A pool of worker threads whose results come out in order: item i's result
// is handed on after item i - 1's, however the work interleaves. The items
// come from a stream whose length need not be known (the pages of folders,
// lists and web archives, produced one at a time as they are needed). At most
// a window of items is worked on or waiting to be handed on at any time, and
// the results waiting weigh at most a given number of bytes, so memory stays
// bounded however many items there are.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace Quorvane {

// How far the pool may run ahead of the item it delivers next.
struct TPoolLimits {
  // Items started ahead of the next to deliver, itself included (at least
  // the number of threads).
  std::size_t Window = 0;
  // The weight (bytes, as `weigh` tells) of the results that are done but
  // wait for an earlier one: no new item starts while they weigh this much
  // or more. 0: no bound but the window.
  std::size_t WaitingBytes = 0;
};

// Runs `work(item)` for each item that `next()` answers until it answers
// nothing, on `threads` threads (at least one; the calling thread is one of
// them, the others are started once a second item exists), and calls
// `deliver(i, result)` for the i-th item (from 0) in order, one call at a
// time. After delivering every result that was ready, the delivering thread
// calls `caughtUp()` (when given) before it goes back to work: the place to
// flush what `deliver` wrote.
//
// `next` is called by one thread at a time, in order, and only when the
// limits leave room for one more item, so a slow `next` (a read) holds up no
// other work. The thread that finishes the next item to deliver delivers it,
// and every result that follows it and is ready, while the others go on
// working: no thread only waits to write, and a run on one thread is a plain
// loop.
//
// `work` and `weigh` must not raise. When `deliver` or `caughtUp` raises, the
// items under way are finished, no other is started, and the error goes on to
// the caller. When `next` raises, the items before it are worked on and
// delivered, then its error goes on to the caller.
template <class TItem, class TResult>
void RunInOrder(const std::function<std::optional<TItem>()>& next, unsigned threads, TPoolLimits limits,
                const std::function<TResult(TItem&&)>& work,
                const std::function<std::size_t(const TResult&)>& weigh,
                const std::function<void(std::size_t, TResult&&)>& deliver,
                const std::function<void()>& caughtUp = {}) {
  if (threads <= 1) {
    for (std::size_t i = 0;; ++i) {
      std::optional<TItem> item = next();
      if (!item) return;
      deliver(i, work(std::move(*item)));
      if (caughtUp) caughtUp();
    }
  }
  const std::size_t window = std::max<std::size_t>(limits.Window, threads);
  constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();
  struct TState {
    std::mutex Lock;
    std::condition_variable Room;               // the window moved on, or the run stopped
    std::vector<std::optional<TResult>> Slots;  // item i's result at i % window, until delivered
    std::vector<std::size_t> Weights;           // its weight, at the same place
    std::size_t WaitingBytes = 0;               // the weight of the results in Slots
    std::size_t NextToStart = 0;
    std::size_t NextToDeliver = 0;
    std::size_t Count = kUnknown;  // the number of items, once `next` has answered nothing
    bool Delivering = false;       // a thread is delivering now
    bool Stop = false;
    std::exception_ptr Error;      // what `deliver` or `caughtUp` raised
    std::exception_ptr NextError;  // what `next` raised
  } state;
  state.Slots.resize(window);
  state.Weights.resize(window);
  std::mutex sourceLock;  // held around `next` and the start of threads
  std::vector<std::thread> pool;

  // Calls `callOut` without the lock (held on entry and on return); what it
  // raises stops the run and is kept for the caller. Answers whether it returned.
  auto outsideTheLock = [&](std::unique_lock<std::mutex>& hold, auto&& callOut) {
    hold.unlock();
    try {
      callOut();
    } catch (...) {
      hold.lock();
      state.Error = std::current_exception();
      state.Stop = true;
      return false;
    }
    hold.lock();
    return true;
  };

  // Delivers, in order, every result that is ready from NextToDeliver on,
  // then calls caughtUp and looks again; called holding the lock, which is
  // let go around each call out.
  auto deliverReady = [&](std::unique_lock<std::mutex>& hold) {
    state.Delivering = true;
    bool delivered = false;  // since the last caughtUp
    while (!state.Stop && state.NextToDeliver < state.Count) {
      const std::size_t at = state.NextToDeliver % window;
      std::optional<TResult>& slot = state.Slots[at];
      if (!slot) {
        if (!delivered || !caughtUp) break;
        delivered = false;
        if (!outsideTheLock(hold, caughtUp)) break;
        continue;  // more may have become ready meanwhile
      }
      TResult result = std::move(*slot);
      slot.reset();
      state.WaitingBytes -= state.Weights[at];
      const std::size_t item = state.NextToDeliver;
      if (!outsideTheLock(hold, [&] { deliver(item, std::move(result)); })) break;
      delivered = true;
      ++state.NextToDeliver;
      state.Room.notify_all();
    }
    // The run's last results: delivered above, flushed here.
    if (delivered && caughtUp && !state.Stop) outsideTheLock(hold, caughtUp);
    state.Delivering = false;
    if (state.Stop) state.Room.notify_all();
  };

  std::function<void()> worker;
  auto hasRoom = [&] {
    return state.NextToStart < state.NextToDeliver + window &&
           (limits.WaitingBytes == 0 || state.WaitingBytes < limits.WaitingBytes);
  };
  worker = [&] {
    for (;;) {
      std::optional<TItem> item;
      std::size_t seq = 0;
      {
        std::unique_lock<std::mutex> source(sourceLock);
        {
          std::unique_lock<std::mutex> hold(state.Lock);
          state.Room.wait(hold, [&] { return state.Stop || state.Count != kUnknown || hasRoom(); });
          if (state.Stop || state.Count != kUnknown) return;
          seq = state.NextToStart;
        }
        std::exception_ptr nextError;
        try {
          item = next();
        } catch (...) {
          nextError = std::current_exception();
        }
        std::unique_lock<std::mutex> hold(state.Lock);
        if (!item) {
          state.NextError = nextError;
          state.Count = seq;
          state.Room.notify_all();
          return;
        }
        state.NextToStart = seq + 1;
        hold.unlock();
        // A second item: one more thread, until there are `threads`.
        if (seq >= 1 && pool.size() + 1 < threads) {
          try {
            pool.emplace_back(worker);
          } catch (const std::system_error&) {
            threads = static_cast<unsigned>(pool.size() + 1);  // no more to be had: those there are work
          }
        }
      }
      TResult result = work(std::move(*item));
      const std::size_t weight = weigh ? weigh(result) : 0;
      std::unique_lock<std::mutex> hold(state.Lock);
      state.Slots[seq % window].emplace(std::move(result));
      state.Weights[seq % window] = weight;
      state.WaitingBytes += weight;
      if (seq == state.NextToDeliver && !state.Delivering) deliverReady(hold);
    }
  };

  worker();
  {
    std::lock_guard<std::mutex> source(sourceLock);  // no thread is started after this
  }
  for (std::thread& thread : pool) thread.join();
  if (state.Error) std::rethrow_exception(state.Error);
  if (state.NextError) std::rethrow_exception(state.NextError);
}

// The same over the items 0 .. count - 1, with a window of `window` items.
template <class TResult>
void RunInOrder(std::size_t count, unsigned threads, std::size_t window,
                const std::function<TResult(std::size_t)>& work,
                const std::function<void(std::size_t, TResult&&)>& deliver) {
  std::size_t produced = 0;
  RunInOrder<std::size_t, TResult>(
      [&]() -> std::optional<std::size_t> {
        if (produced == count) return std::nullopt;
        return produced++;
      },
      threads, TPoolLimits{window, 0}, [&](std::size_t&& i) { return work(i); }, {}, deliver);
}

}  // namespace Quorvane
