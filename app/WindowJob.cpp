#include "WindowJob.h"

#include <QMetaObject>
#include <chrono>

namespace Quorvane {

std::atomic<bool> TWindowJob::FLetGo = false;

// Posted under the mutex while the flag is unset: Stop sets the flag under
// the same mutex, so nothing is posted to a receiver that may be going.
// A post that came before Stop is dropped when it runs (Stopped), or with
// the receiver, which takes its pending posts along when it is destroyed.
void TWindowJob::TControl::Deliver(std::function<void()> onWindowThread) const {
  std::lock_guard lock(FState->Mutex);
  if (FState->Cancel.load()) return;
  QMetaObject::invokeMethod(
      FState->Receiver,
      [state = FState, run = std::move(onWindowThread)] {
        if (!state->Stopped) run();
      },
      Qt::QueuedConnection);
}

TWindowJob::TWindowJob(QObject* receiver, std::function<void(const TControl&)> work)
    : FState(std::make_shared<TWindowJobState>()) {
  FState->Receiver = receiver;
  FThread = std::thread([state = FState, work = std::move(work)] {
    try {
      work(TControl(state));
    } catch (...) {
      // The work delivers its own errors; anything else (out of memory while
      // delivering) ends the job quietly.
    }
    std::lock_guard lock(state->Mutex);
    state->Done = true;
    state->Ended.notify_all();
  });
}

TWindowJob::~TWindowJob() { Stop(); }

bool TWindowJob::Stop(int waitMs) {
  FState->Stopped = true;
  std::unique_lock lock(FState->Mutex);
  FState->Cancel = true;
  const bool ended =
      FState->Ended.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return FState->Done; });
  lock.unlock();
  if (!FThread.joinable()) return ended;
  if (ended) {
    FThread.join();
  } else {
    FThread.detach();  // it holds only its share of the state
    FLetGo = true;
  }
  return ended;
}

bool TWindowJob::Running() const {
  std::lock_guard lock(FState->Mutex);
  return !FState->Done;
}

}  // namespace Quorvane
