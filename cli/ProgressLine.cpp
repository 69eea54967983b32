#include "ProgressLine.h"

#include <cstdio>

namespace QuorvaneCli {

TProgressLine::TProgressLine(bool shown)
    : FShown(shown), FStart(TClock::now()), FLastDrawn(FStart - kRedrawEvery) {}

std::string TProgressLine::Text(std::size_t done, std::optional<std::size_t> total, std::uint64_t bytes,
                                double seconds) {
  const double megabytes = static_cast<double>(bytes) / 1e6;
  char text[160];
  if (total)
    std::snprintf(text, sizeof text, "%zu/%zu inputs", done, *total);
  else
    std::snprintf(text, sizeof text, done == 1 ? "%zu input" : "%zu inputs", done);
  std::string line = text;
  std::snprintf(text, sizeof text, "  %.1f MB  %.1f MB/s", megabytes,
                seconds > 0 ? megabytes / seconds : 0.0);
  line += text;
  if (total && done > 0 && done < *total) {
    const long left =
        static_cast<long>(seconds / static_cast<double>(done) * static_cast<double>(*total - done) + 0.5);
    std::snprintf(text, sizeof text, "  %ld:%02ld left", left / 60, left % 60);
    line += text;
  }
  return line;
}

void TProgressLine::Update(std::size_t done, std::optional<std::size_t> total, std::uint64_t bytes) {
  if (!FShown) return;
  const TClock::time_point now = TClock::now();
  if (now - FLastDrawn < kRedrawEvery && (!total || done < *total)) return;
  FLastDrawn = now;
  const double seconds = std::chrono::duration<double>(now - FStart).count();
  const std::string line = "\r" + Text(done, total, bytes, seconds) + "\x1b[K";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  FDrawn = true;
}

void TProgressLine::Erase() {
  if (!FDrawn) return;
  std::fputs("\r\x1b[K", stderr);
  FDrawn = false;
  FLastDrawn = TClock::now() - kRedrawEvery;
}

}  // namespace QuorvaneCli
