#pragma once
// Gzip members inflated ahead of the archive's reader, on threads of their
// own, so that a .warc.gz of one member per record inflates on several
// cores while its records are still read in order by one thread.
//
// Where a member ends is known only once it is inflated, so the reader
// guesses where the next members begin (each place its read-ahead holds a
// gzip header's first bytes, 1F 8B 08) and asks for each guess with the
// packed bytes up to the next guess. A guess is only a guess: the bytes may
// lie inside another member's deflate data. Nothing wrong can come of it,
// since the reader takes an inflated member only for the file offset where
// its own reading finds the next member to begin, and inflating is
// deterministic: a member that inflated whole (its CRC-32 and length
// checked) from the bytes up to the next guess inflates to the same bytes
// from the whole file. For every other place (a guess that failed, a member
// longer than its guess's bytes or than TArchiveBytes::kWholeMemberBytes,
// a damaged one, a whole-file stream) the reader inflates as it does alone.
// Memory: at most kMaxAsked members asked for at once, each at most
// TArchiveBytes::kWholeMemberBytes of output.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Quorvane {

class TMemberPrefetch {
 public:
  // A member inflated whole: its output and its packed size (header and trailer too).
  struct TInflated {
    std::string Output;
    size_t PackedSize = 0;
  };

  // `threads` inflate (at least one); each member's output is at most `maxOutput` bytes.
  TMemberPrefetch(unsigned threads, size_t maxOutput);
  ~TMemberPrefetch();
  TMemberPrefetch(const TMemberPrefetch&) = delete;
  TMemberPrefetch& operator=(const TMemberPrefetch&) = delete;

  // Whether another member may be asked for now.
  bool HasRoom() const;
  // Asks for the member guessed to begin at file offset `offset` (after every
  // offset asked before), its packed bytes at most `packed`.
  void Ask(uint64_t offset, std::string packed);
  // The member asked for at `offset`, inflated (waiting for it), or nothing
  // when none was or it did not inflate whole. Drops what was asked before
  // `offset`: the reader has passed it.
  std::optional<TInflated> Take(uint64_t offset);
  // Drops everything asked for (the reader goes on elsewhere).
  void Clear();

 private:
  struct TTask {
    uint64_t Offset;
    std::string Packed;
    bool Started = false;
    bool Finished = false;
    bool Whole = false;
    TInflated Result;
  };
  void Work();

  size_t FMaxOutput;
  size_t FMaxAsked;
  mutable std::mutex FMutex;
  std::condition_variable FAsked;             // a task to start, or the end
  std::condition_variable FFinished;          // a task finished
  std::deque<std::shared_ptr<TTask>> FTasks;  // in offset order: waiting, under way, finished
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};

}  // namespace Quorvane
