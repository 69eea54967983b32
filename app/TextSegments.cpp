#include "TextSegments.h"

#include <algorithm>

namespace Quorvane {

// 1. Look for a line break among the next `segmentLength` units.
// 2. Found: the segment ends before it, and the next starts after it (after
//    both units of CR LF); there is always a next one, the line after the break.
// 3. None: the segment takes `segmentLength` units (one fewer when that
//    would split a surrogate pair), or the rest of the text; a next one
//    follows only when text is left.
TTextSegments::TSegment TTextSegments::Cut(QStringView text, qsizetype start, qsizetype segmentLength,
                                           qsizetype& next, bool& more) {
  const qsizetype size = text.size();
  const char16_t* const units = text.utf16();
  const qsizetype limit = std::min(size, start + segmentLength);
  for (qsizetype i = start; i < limit; ++i) {
    const char16_t c = units[i];
    if (c != u'\n' && c != u'\r') continue;
    next = (c == u'\r' && i + 1 < size && units[i + 1] == u'\n') ? i + 2 : i + 1;
    more = true;
    return {start, i - start};
  }
  qsizetype end = limit;
  if (end < size && end - start > 1 && QChar::isHighSurrogate(units[end - 1])) --end;
  next = end;
  more = end < size;
  return {start, end - start};
}

std::shared_ptr<const TTextSegments> TTextSegments::Build(QStringView text, qsizetype segmentLength,
                                                          const std::atomic<bool>* cancel) {
  auto segments = std::make_shared<TTextSegments>();
  segments->FSegmentLength = std::max<qsizetype>(2, segmentLength);
  qsizetype start = 0;
  qsizetype sinceCheck = 0;
  for (bool more = true; more;) {
    if (segments->FCount % kStride == 0) segments->FStarts.push_back(start);
    qsizetype next = 0;
    const TSegment segment = Cut(text, start, segments->FSegmentLength, next, more);
    segments->FLongest = std::max(segments->FLongest, segment.Length);
    ++segments->FCount;
    sinceCheck += next - start + 1;
    start = next;
    if (sinceCheck > (1 << 18)) {
      sinceCheck = 0;
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return nullptr;
    }
  }
  return segments;
}

TTextSegments::TSegment TTextSegments::At(QStringView text, qsizetype index) const {
  index = std::clamp<qsizetype>(index, 0, FCount - 1);
  qsizetype start = FStarts[static_cast<size_t>(index / kStride)];
  bool more = true;
  for (qsizetype i = index - index % kStride;; ++i) {
    qsizetype next = 0;
    const TSegment segment = Cut(text, start, FSegmentLength, next, more);
    if (i == index || !more) return segment;
    start = next;
  }
}

}  // namespace Quorvane
