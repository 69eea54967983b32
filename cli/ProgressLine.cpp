/*
 * Formats a run's progress and writes it to standard error at a limited rate. Update drops calls
 * that come too soon, has Text build the line, and writes it in the form the mode asks for.
 * FLastDrawn and FDrawn link Update with Erase, which clears a standing terminal line and lets the
 * next Update draw at once.
 */
#include "ProgressLine.h"

#include <cstdio>

namespace QuorvaneCli {

// Setting FLastDrawn back by the longer of the two intervals lets the first Update draw at once in
// either mode.
TProgressLine::TProgressLine(TMode mode)
    : FMode(mode), FStart(TClock::now()), FLastDrawn(FStart - kLogEvery) {}

std::string TProgressLine::Text(const TProgress& progress, double seconds) {
  char text[160];
  std::string line;
  if (progress.Records > 0) {
    std::snprintf(text, sizeof text, "%zu %s  %zu %s", progress.Pages, progress.Pages == 1 ? "page" : "pages",
                  progress.Records, progress.Records == 1 ? "record" : "records");
  } else if (progress.Total) {
    std::snprintf(text, sizeof text, "%zu/%zu inputs", progress.Done, *progress.Total);
  } else {
    std::snprintf(text, sizeof text, progress.Done == 1 ? "%zu input" : "%zu inputs", progress.Done);
  }
  line = text;
  const double megabytes = static_cast<double>(progress.Bytes) / 1e6;
  if (progress.TotalBytes)
    std::snprintf(text, sizeof text, "  %.1f of %.1f MB", megabytes,
                  static_cast<double>(*progress.TotalBytes) / 1e6);
  else
    std::snprintf(text, sizeof text, "  %.1f MB", megabytes);
  line += text;
  std::snprintf(text, sizeof text, "  %.1f MB/s", seconds > 0 ? megabytes / seconds : 0.0);
  line += text;
  // The share done: of the bytes when their total is known, else of the inputs.
  double share = 0;
  // The count stands in only when the byte total is unknown. A share of 0, at the start or once
  // the total is reached, leaves out the time left and avoids dividing by zero.
  if (progress.TotalBytes && *progress.TotalBytes > 0 && progress.Bytes < *progress.TotalBytes)
    share = static_cast<double>(progress.Bytes) / static_cast<double>(*progress.TotalBytes);
  else if (!progress.TotalBytes && progress.Total && progress.Done < *progress.Total)
    share = static_cast<double>(progress.Done) / static_cast<double>(*progress.Total);
  if (share > 0) {
    // Assumes the rest goes at the average pace so far: 30 s at a share of 0.25 gives 30 * 0.75 /
    // 0.25 = 90, shown as 1:30.
    const long left = static_cast<long>(seconds * (1 - share) / share + 0.5);
    std::snprintf(text, sizeof text, "  %ld:%02ld left", left / 60, left % 60);
    line += text;
  }
  return line;
}

void TProgressLine::Update(const TProgress& progress, bool last) {
  if (FMode == Hidden) return;
  const TClock::time_point now = TClock::now();
  if (now - FLastDrawn < (FMode == Log ? std::chrono::milliseconds(kLogEvery) : kRedrawEvery) && !last)
    return;
  FLastDrawn = now;
  const std::string text = Text(progress, std::chrono::duration<double>(now - FStart).count());
  // The erase sequence follows the text so that no tail of a longer earlier line remains.
  const std::string line = FMode == Log ? text + "\n" : "\r" + text + "\x1b[K";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  FDrawn = FMode == Terminal;
}

void TProgressLine::Erase() {
  // FDrawn is set only in Terminal mode, so a log never receives the escape sequence.
  if (!FDrawn) return;
  std::fputs("\r\x1b[K", stderr);
  FDrawn = false;
  FLastDrawn = TClock::now() - kRedrawEvery;
}

}  // namespace QuorvaneCli
