#pragma once
// The progress line of a long run on standard error: inputs (or pages and
// web archive records) done, bytes read of the total when it is known
// beforehand, megabytes a second and the time left. On a terminal it is
// redrawn in place (carriage return, then erase to the end of the line);
// for a log (standard error no terminal, --progress) it is written as a
// line of its own every kLogEvery.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace QuorvaneCli {

// What the line tells.
struct TProgress {
  std::size_t Done = 0;                     // inputs and records done
  std::optional<std::size_t> Total;         // inputs and records in all, once known
  std::size_t Pages = 0;                    // of those done: pages listed (records that were pages included)
  std::size_t Records = 0;                  // of those done: web archive records
  std::uint64_t Bytes = 0;                  // bytes read (of a web archive: as stored in the file)
  std::optional<std::uint64_t> TotalBytes;  // the bytes of all inputs, when known before the run
};

class TProgressLine {
 public:
  enum TMode {
    Hidden,
    Terminal,  // redrawn in place
    Log,       // a line of its own now and then
  };
  explicit TProgressLine(TMode mode);

  // Shows `progress`, at most every kRedrawEvery (kLogEvery for a log), and
  // always when `last`.
  void Update(const TProgress& progress, bool last = false);

  // Erases the line from a terminal, so that other text can go to standard
  // error; the next Update draws it again.
  void Erase();

  // The text of the line: "12/400 inputs  3.4 MB  11.2 MB/s  0:31 left";
  // "120 pages  310 records  40.1 of 210.0 MB  35.5 MB/s  0:05 left" when
  // records were read; the time left from the bytes when their total is
  // known, else from the count; nothing left to tell before the first input.
  static std::string Text(const TProgress& progress, double seconds);

  static constexpr std::chrono::milliseconds kRedrawEvery{200};
  static constexpr std::chrono::milliseconds kLogEvery{10000};

 private:
  using TClock = std::chrono::steady_clock;
  TMode FMode;
  TClock::time_point FStart;
  TClock::time_point FLastDrawn;
  bool FDrawn = false;  // the line stands on the terminal now
};

}  // namespace QuorvaneCli
