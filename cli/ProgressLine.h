#pragma once
// The progress line of a long run on standard error: inputs done and in
// all (once the number is known), megabytes read, megabytes a second and the
// time left, redrawn in place (carriage return, then erase to the end of the line).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace QuorvaneCli {

class TProgressLine {
 public:
  // A line that is drawn only when `shown`.
  explicit TProgressLine(bool shown);

  // Redraws the line, at most every kRedrawEvery; `total` is the number of
  // inputs, or nothing while it is not known yet.
  void Update(std::size_t done, std::optional<std::size_t> total, std::uint64_t bytes);

  // Erases the line, so that other text can go to standard error; the next
  // Update draws it again.
  void Erase();

  // The text of the line: "12/400 inputs  3.4 MB  11.2 MB/s  0:31 left";
  // while the total is not known, "12 inputs  3.4 MB  11.2 MB/s".
  static std::string Text(std::size_t done, std::optional<std::size_t> total, std::uint64_t bytes,
                          double seconds);

  static constexpr std::chrono::milliseconds kRedrawEvery{200};

 private:
  using TClock = std::chrono::steady_clock;
  bool FShown;
  TClock::time_point FStart;
  TClock::time_point FLastDrawn;
  bool FDrawn = false;  // the line stands on the terminal now
};

}  // namespace QuorvaneCli
