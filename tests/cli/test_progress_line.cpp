// The progress line's text: inputs, or pages and records, bytes of the total
// when it is known, the rate, and the time left from the bytes or the count.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/ProgressLine.h"

namespace {

using QuorvaneCli::TProgress;
using QuorvaneCli::TProgressLine;

TEST(ProgressLine, TellsWhatIsDoneOfTheTotalAndTheTimeLeft) {
  struct TCase {
    TProgress Progress;
    double Seconds;
    std::string Text;
  };
  const TCase cases[] = {
      // A count while the total is not known yet; then of the total, with the time left by the count.
      {{.Done = 1,
        .Total = std::nullopt,
        .Pages = 0,
        .Records = 0,
        .Bytes = 2'000'000,
        .TotalBytes = std::nullopt},
       2,
       "1 input  2.0 MB  1.0 MB/s"},
      {{.Done = 12, .Total = 400, .Pages = 0, .Records = 0, .Bytes = 3'400'000, .TotalBytes = std::nullopt},
       1,
       "12/400 inputs  3.4 MB  3.4 MB/s  0:32 left"},
      {{.Done = 400, .Total = 400, .Pages = 0, .Records = 0, .Bytes = 9'000'000, .TotalBytes = std::nullopt},
       3,
       "400/400 inputs  9.0 MB  3.0 MB/s"},
      // The bytes' total known beforehand: the time left follows the bytes, not the count.
      {{.Done = 1, .Total = 4, .Pages = 0, .Records = 0, .Bytes = 1'000'000, .TotalBytes = 4'000'000},
       10,
       "1/4 inputs  1.0 of 4.0 MB  0.1 MB/s  0:30 left"},
      {{.Done = 4, .Total = 4, .Pages = 0, .Records = 0, .Bytes = 4'000'000, .TotalBytes = 4'000'000},
       10,
       "4/4 inputs  4.0 of 4.0 MB  0.4 MB/s"},
      // Web archives: pages and records, each named as what it is.
      {{.Done = 430,
        .Total = std::nullopt,
        .Pages = 120,
        .Records = 310,
        .Bytes = 40'100'000,
        .TotalBytes = 210'000'000},
       1,
       "120 pages  310 records  40.1 of 210.0 MB  40.1 MB/s  0:04 left"},
      {{.Done = 1, .Total = std::nullopt, .Pages = 1, .Records = 1, .Bytes = 0, .TotalBytes = std::nullopt},
       0,
       "1 page  1 record  0.0 MB  0.0 MB/s"},
      // Nothing read yet: no time left to tell.
      {{.Done = 0, .Total = 3, .Pages = 0, .Records = 0, .Bytes = 0, .TotalBytes = 100},
       1,
       "0/3 inputs  0.0 of 0.0 MB  0.0 MB/s"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TProgressLine::Text(c.Progress, c.Seconds), c.Text);
}

}  // namespace
