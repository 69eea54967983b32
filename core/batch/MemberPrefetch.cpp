#include "MemberPrefetch.h"

#include <algorithm>

#include "Inflate.h"

namespace Quorvane {

TMemberPrefetch::TMemberPrefetch(unsigned threads, size_t maxOutput)
    : FMaxOutput(maxOutput), FMaxAsked(size_t{2} * std::max(threads, 1u) + 2) {
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) FThreads.emplace_back([this] { Work(); });
}

TMemberPrefetch::~TMemberPrefetch() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = true;
  }
  FAsked.notify_all();
  for (std::thread& thread : FThreads) thread.join();
}

bool TMemberPrefetch::HasRoom() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FTasks.size() < FMaxAsked;
}

void TMemberPrefetch::Ask(uint64_t offset, std::string packed) {
  auto task = std::make_shared<TTask>();
  task->Offset = offset;
  task->Packed = std::move(packed);
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FTasks.push_back(std::move(task));
  }
  FAsked.notify_one();
}

std::optional<TMemberPrefetch::TInflated> TMemberPrefetch::Take(uint64_t offset) {
  std::unique_lock<std::mutex> lock(FMutex);
  while (!FTasks.empty() && FTasks.front()->Offset < offset) FTasks.pop_front();
  if (FTasks.empty() || FTasks.front()->Offset != offset) return std::nullopt;
  const std::shared_ptr<TTask> task = FTasks.front();
  FTasks.pop_front();
  if (!task->Started) return std::nullopt;  // not begun: the reader is as quick itself
  FFinished.wait(lock, [&] { return task->Finished; });
  if (!task->Whole) return std::nullopt;
  return std::move(task->Result);
}

void TMemberPrefetch::Clear() {
  std::lock_guard<std::mutex> lock(FMutex);
  FTasks.clear();
}

// Each thread: the first task not begun, inflated whole with room growing
// (doubling) up to the most output a member may have, as the reader inflates one.
void TMemberPrefetch::Work() {
  const std::unique_ptr<TMemberInflater> inflater = MakeLibdeflateInflater();
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    std::shared_ptr<TTask> task;
    FAsked.wait(lock, [&] {
      if (FStopping) return true;
      for (const std::shared_ptr<TTask>& waiting : FTasks)
        if (!waiting->Started) return true;
      return false;
    });
    if (FStopping) return;
    for (const std::shared_ptr<TTask>& waiting : FTasks)
      if (!waiting->Started) {
        task = waiting;
        break;
      }
    task->Started = true;
    lock.unlock();

    std::string& out = task->Result.Output;
    // When the guess is right, the packed bytes end with the member's length
    // (ISIZE, little-endian), which deflate cannot make more than 1032 times
    // its packed size; else the room starts at four times the packed size.
    const std::string& packed = task->Packed;
    uint64_t length = 0;
    for (size_t i = 0; i < 4 && packed.size() >= 18; ++i)
      length |= uint64_t{static_cast<unsigned char>(packed[packed.size() - 4 + i])} << (8 * i);
    const bool plausible = length > 0 && length <= uint64_t{1032} * packed.size();
    size_t room = std::clamp<size_t>(plausible ? static_cast<size_t>(length) : packed.size() * 4,
                                     size_t{4} << 10, FMaxOutput);
    for (;;) {
      out.resize(room);
      size_t inUsed = 0;
      size_t outUsed = 0;
      const TMemberInflater::TResult result =
          inflater->Inflate(task->Packed, out.data(), room, inUsed, outUsed);
      if (result == TMemberInflater::TResult::Done) {
        out.resize(outUsed);
        task->Result.PackedSize = inUsed;
        task->Whole = true;
        break;
      }
      if (result != TMemberInflater::TResult::OutputFull || room >= FMaxOutput) break;
      room = std::min(room * 2, FMaxOutput);
    }
    if (!task->Whole) out = std::string();
    task->Packed = std::string();

    lock.lock();
    task->Finished = true;
    FFinished.notify_all();
  }
}

}  // namespace Quorvane
