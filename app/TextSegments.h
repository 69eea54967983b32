#pragma once
// TTextSegments: the rows of a long text as TTextView shows it. The text is
// cut into lines at each line break (CR LF, LF or CR), and each line into
// segments of at most a given number of UTF-16 units (a surrogate pair is
// never split); the view scrolls by segment. A text ending in a line break
// ends with an empty segment (the empty last line), and the empty text is
// one empty segment.
//
// Only every kStride-th segment's start is kept, so the table stays small
// whatever the text: a segment is found from the nearest kept start before
// it by cutting again at most kStride - 1 segments.

#include <QStringView>
#include <atomic>
#include <memory>
#include <vector>

namespace Quorvane {

class TTextSegments {
 public:
  // One segment: its first unit's index in the text and its length in units,
  // without the line break that may end it.
  struct TSegment {
    qsizetype Start = 0;
    qsizetype Length = 0;
  };

  static constexpr qsizetype kStride = 128;

  // Cuts `text` into segments of at most `segmentLength` units (2 or more).
  // Looks at `cancel` (when given) every few hundred thousand units and
  // answers nullptr once it is set. Raises std::bad_alloc.
  static std::shared_ptr<const TTextSegments> Build(QStringView text, qsizetype segmentLength,
                                                    const std::atomic<bool>* cancel = nullptr);

  qsizetype Count() const noexcept { return FCount; }
  // The longest segment's length in units.
  qsizetype LongestLength() const noexcept { return FLongest; }
  qsizetype SegmentLength() const noexcept { return FSegmentLength; }

  // Segment number `index` (0 <= index < Count()) of `text`, the text the
  // table was built from.
  TSegment At(QStringView text, qsizetype index) const;

 private:
  // The segment that starts at `start`; `next` becomes the start of the one
  // after it, and `more` whether there is one.
  static TSegment Cut(QStringView text, qsizetype start, qsizetype segmentLength, qsizetype& next,
                      bool& more);

  std::vector<qsizetype> FStarts;  // the start of segments 0, kStride, 2 * kStride ...
  qsizetype FCount = 0;
  qsizetype FLongest = 0;
  qsizetype FSegmentLength = 0;
};

}  // namespace Quorvane
