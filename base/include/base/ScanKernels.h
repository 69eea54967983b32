#pragma once
// The scanning kernels: every loop that compares many bytes or UTF-16 units
// at once, in one table of functions, filled by one of three kinds:
// - "avx2": 32 bytes at a time, where the processor has AVX2;
// - "sse2": 16 bytes (8 units) at a time, on every x86-64 processor;
// - "scalar": one byte or unit at a time (a word of them where plain C++
//   does it), on every processor; the other kinds finish short tails so.
// The kind is chosen once, when the program starts: the best this processor
// runs, unless the environment variable QUORVANE_SCAN names another kind it
// runs ("scalar", "sse2" or "avx2"; any other value is ignored). Every kind
// gives the same answers; the scalar one is the reading to check them by.
// The UTF-8 kernels of "avx2" are those of "sse2".
//
// Callers use the front doors: ByteScan.h (bytes), TextScan.h (UTF-16
// units), Utf8.h (decoding and encoding; the parser's source texts decode
// through DecodeUtf8 and CountUtf8Units). Every range is [first, last).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Base {

struct TScanKernels {
  // ---- Bytes ----
  // The first byte equal to one of the given bytes, or `last`.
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

  // ---- UTF-16 units ----
  // FindUnits[K - 1]: the first unit equal to one of units[0..K-1], or `last`.
  using TFindUnits = const char16_t* (*)(const char16_t* first, const char16_t* last,
                                         const char16_t* units) noexcept;
  std::array<TFindUnits, 5> FindUnits;
  size_t (*CountUnit)(const char16_t* first, const char16_t* last, char16_t unit) noexcept;

  // ---- UTF-8 to UTF-16 and back ----
  // Decodes [bytes, bytes + size) into `out` (room for `size` units) and
  // answers the units written: UTF-8 as the standard defines it, each
  // ill-formed sequence one U+FFFD per maximal ill-formed subpart; with
  // `surrogates`, a three-byte sequence ED A0..BF xx also stands for that
  // surrogate unit.
  size_t (*DecodeUtf8)(const char* bytes, size_t size, char16_t* out, bool surrogates) noexcept;
  // The number of units DecodeUtf8 would write.
  size_t (*CountUtf8Units)(const char* bytes, size_t size, bool surrogates) noexcept;
  // Appends `text` encoded as UTF-8, a lone surrogate as U+FFFD.
  void (*AppendUtf8)(std::string& out, std::u16string_view text);

  const char* Name;  // "avx2", "sse2" or "scalar"
};

// The kernels in use.
extern TScanKernels gScan;

// The kernels of the kind named, or nullptr when this processor does not
// run it (or there is no such kind).
const TScanKernels* ScanKernelsOfKind(std::string_view name) noexcept;

// Puts the kernels of the kind named in use, as QUORVANE_SCAN does at the
// start; false (and nothing changed) when this processor does not run it.
// For tests and tools, before any other thread scans.
bool UseScanKernels(std::string_view name) noexcept;

}  // namespace Base
