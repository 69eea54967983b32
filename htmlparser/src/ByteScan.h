#pragma once
// Scanning kernels over bytes (the document's UTF-8 source): the first of
// one to five bytes, the first of a byte outside double quotes, and counting
// a byte. On x86 they compare 32 bytes at a time with AVX2 when the
// processor has it and 16 at a time with SSE2 otherwise, chosen once when
// the program starts; elsewhere one byte at a time. Every choice gives the same answers. Every range is
// [first, last).

#include <cstddef>

namespace HtmlTree {

struct TByteScan {
  const char* (*Find1)(const char* first, const char* last, char a) noexcept;
  const char* (*Find2)(const char* first, const char* last, char a, char b) noexcept;
  const char* (*Find3)(const char* first, const char* last, char a, char b, char c) noexcept;
  const char* (*Find4)(const char* first, const char* last, char a, char b, char c, char d) noexcept;
  const char* (*Find5)(const char* first, const char* last, char a, char b, char c, char d, char e) noexcept;
  // The first `a` outside double quotes, or the first NUL (inside them too).
  const char* (*FindUnquoted)(const char* first, const char* last, char a) noexcept;
  size_t (*Count)(const char* first, const char* last, char a) noexcept;
  // Copies [first, last) to `out` and answers the number of bytes equal to `a`.
  size_t (*CopyCount)(char* out, const char* first, const char* last, char a) noexcept;
  // Whether every byte is below 0x80.
  bool (*IsAscii)(const char* first, const char* last) noexcept;
  const char* Name;  // "avx2", "sse2" or "scalar"
};

// The kernels this processor runs.
extern TByteScan gByteScan;

// The first byte equal to one of the listed bytes, or `last`.
inline const char* FindByte(const char* first, const char* last, char a) noexcept {
  return gByteScan.Find1(first, last, a);
}
inline const char* FindByte(const char* first, const char* last, char a, char b) noexcept {
  return gByteScan.Find2(first, last, a, b);
}
inline const char* FindByte(const char* first, const char* last, char a, char b, char c) noexcept {
  return gByteScan.Find3(first, last, a, b, c);
}
inline const char* FindByte(const char* first, const char* last, char a, char b, char c, char d) noexcept {
  return gByteScan.Find4(first, last, a, b, c, d);
}
inline const char* FindByte(const char* first, const char* last, char a, char b, char c, char d,
                            char e) noexcept {
  return gByteScan.Find5(first, last, a, b, c, d, e);
}

// The first `a` that no double quote before it (from `first` on) leaves open,
// or the first NUL wherever it stands, or `last`. `a` is not the quote.
inline const char* FindUnquoted(const char* first, const char* last, char a) noexcept {
  return gByteScan.FindUnquoted(first, last, a);
}

// The number of bytes equal to `a`.
inline size_t CountByte(const char* first, const char* last, char a) noexcept {
  return gByteScan.Count(first, last, a);
}

inline size_t CopyCountingByte(char* out, const char* first, const char* last, char a) noexcept {
  return gByteScan.CopyCount(out, first, last, a);
}

inline bool IsAsciiBytes(const char* first, const char* last) noexcept {
  return gByteScan.IsAscii(first, last);
}

// The kernels of each kind, for the tests (a kind the processor lacks is
// answered as nullptr).
const TByteScan* ByteScanOfKind(const char* name) noexcept;

}  // namespace HtmlTree
