#pragma once
// Scanning bytes (the document's UTF-8 source): the first of one to five
// bytes, the first of a byte outside double quotes, counting a byte, by the
// scanning kernels in use (ScanKernels.h). Every range is [first, last).

#include <cstddef>

#include "base/ScanKernels.h"

namespace Base {

// The first byte equal to one of the listed bytes, or `last`.
inline const char* FindByte(const char* first, const char* last, char a) noexcept {
  return gScan.Find1(first, last, a);
}
inline const char* FindByte(const char* first, const char* last, char a, char b) noexcept {
  return gScan.Find2(first, last, a, b);
}
inline const char* FindByte(const char* first, const char* last, char a, char b, char c) noexcept {
  return gScan.Find3(first, last, a, b, c);
}
inline const char* FindByte(const char* first, const char* last, char a, char b, char c, char d) noexcept {
  return gScan.Find4(first, last, a, b, c, d);
}
inline const char* FindByte(const char* first, const char* last, char a, char b, char c, char d,
                            char e) noexcept {
  return gScan.Find5(first, last, a, b, c, d, e);
}

// The first `a` that no double quote before it (from `first` on) leaves open,
// or the first NUL wherever it stands, or `last`. `a` is not the quote.
inline const char* FindUnquoted(const char* first, const char* last, char a) noexcept {
  return gScan.FindUnquoted(first, last, a);
}

// The number of bytes equal to `a`.
inline size_t CountByte(const char* first, const char* last, char a) noexcept {
  return gScan.Count(first, last, a);
}

inline size_t CopyCountingByte(char* out, const char* first, const char* last, char a) noexcept {
  return gScan.CopyCount(out, first, last, a);
}

inline bool IsAsciiBytes(const char* first, const char* last) noexcept { return gScan.IsAscii(first, last); }

}  // namespace Base
