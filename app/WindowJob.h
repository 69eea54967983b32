#pragma once
// TWindowJob: one piece of the window's work (a fetch, a link command) run
// on a thread of its own, so that the window's thread only ever shows
// results. The work looks at the job's cancel flag at every step and hands
// its results back through Deliver, which runs them on the window's thread.
//
// Stopping sets the flag and waits a bounded time for the thread. Whatever
// the work delivers after the flag is set is dropped, so from then on the
// work touches nothing of the window. A thread that has not ended within the
// wait (a step that cannot look at the flag, such as a charset decoder of a
// library) is let go: it ends on its own, and AnyLetGo() tells the program's
// start-up routine to end the process without waiting for it.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Quorvane {

// What a job's work and its window share. Owned jointly by the job, its
// thread and the deliveries on their way.
struct TWindowJobState {
  std::atomic<bool> Cancel = false;
  QObject* Receiver = nullptr;  // not owned; only used under Mutex while Cancel is unset
  std::mutex Mutex;
  std::condition_variable Ended;
  bool Done = false;     // the work has returned (under Mutex)
  bool Stopped = false;  // Stop was called (the window's thread only)
};

class TWindowJob {
 public:
  // What the work gets: the cancel flag and the way back to the window.
  class TControl {
   public:
    const std::atomic<bool>& Cancel() const { return FState->Cancel; }
    bool Cancelled() const { return FState->Cancel.load(std::memory_order_relaxed); }
    // Runs `onWindowThread` on the window's thread (queued, in order of
    // delivery), unless the job is stopped before it runs.
    void Deliver(std::function<void()> onWindowThread) const;

   private:
    friend class TWindowJob;
    explicit TControl(std::shared_ptr<TWindowJobState> state) : FState(std::move(state)) {}
    std::shared_ptr<TWindowJobState> FState;
  };

  // Starts `work` on a new thread; what it delivers runs in `receiver`'s
  // thread (the window's), and only while `receiver` lives. Raises
  // std::system_error when no thread can be started.
  TWindowJob(QObject* receiver, std::function<void(const TControl&)> work);
  // Stops the job (Stop with kStopWaitMs).
  ~TWindowJob();
  TWindowJob(const TWindowJob&) = delete;
  TWindowJob& operator=(const TWindowJob&) = delete;

  // The longest the window waits for a stopped job's thread, in milliseconds.
  static constexpr int kStopWaitMs = 400;

  // Sets the cancel flag, drops whatever has not run of what the work
  // delivered, and waits up to `waitMs` for the thread to end. Answers
  // whether it ended; if not, it is let go. Call on the window's thread.
  bool Stop(int waitMs = kStopWaitMs);
  // Whether the work is still running (it has not returned).
  bool Running() const;

  // Whether any job's thread was let go while still running.
  static bool AnyLetGo() { return FLetGo.load(); }

 private:
  std::shared_ptr<TWindowJobState> FState;
  std::thread FThread;
  static std::atomic<bool> FLetGo;
};

}  // namespace Quorvane
