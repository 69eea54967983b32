#pragma once
// Scanning UTF-16 text: the first of a few characters, and counting line
// feeds, by the scanning kernels in use (ScanKernels.h). Every range is
// [first, last).

#include <cstddef>

#include "base/ScanKernels.h"

namespace Base {

// The first character in [first, last) equal to one of chars[0..K-1], or last.
template <int K>
inline const char16_t* FindFirstOf(const char16_t* first, const char16_t* last,
                                   const char16_t* chars) noexcept {
  static_assert(K >= 1 && K <= 5, "one to five characters");
  return gScan.FindUnits[K - 1](first, last, chars);
}

// The first of the listed characters, spelled out: FindFirst(first, last, u'<', u'\0').
template <class... TChars>
inline const char16_t* FindFirst(const char16_t* first, const char16_t* last, TChars... chars) noexcept {
  const char16_t wanted[] = {static_cast<char16_t>(chars)...};
  return FindFirstOf<sizeof...(TChars)>(first, last, wanted);
}

// The number of LFs in [first, last).
inline size_t CountLineFeeds(const char16_t* first, const char16_t* last) noexcept {
  return gScan.CountUnit(first, last, u'\n');
}

}  // namespace Base
