#pragma once
// The one UTF-16 to UTF-8 encoding loop behind every kind of scanning
// kernels (ScanKernels.cpp). A run of ASCII units is narrowed a block at a
// time: TBlocks says how wide a block is, how it is tested and how it is
// narrowed (TWordUnits, four units in a 64-bit word, in plain C++; the SSE2
// kernels bring eight).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Base {

// Four units in one 64-bit word.
struct TWordUnits {
  static constexpr size_t kSize = 4;
  static bool IsAscii(const char16_t* units) noexcept {
    uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return (word & 0xFF80FF80FF80FF80u) == 0;
  }
  static void Narrow(const char16_t* units, char* out) noexcept {
    for (size_t k = 0; k < 4; ++k) out[k] = static_cast<char>(units[k]);
  }
};

// Encodes one code point at a time; a surrogate pair becomes one four-byte
// sequence and a lone surrogate becomes U+FFFD (EF BF BD). Room is made for
// one byte per unit, made three per unit (the most a unit takes: a
// surrogate pair's four bytes are at most its two units' six) once a unit
// outside ASCII comes; ASCII units pass a block of TBlocks, then four, at a
// time.
template <class TBlocks>
void AppendUtf8With(std::string& out, std::u16string_view text) {
  const size_t n = text.size();
  const size_t before = out.size();
  out.resize(before + n);
  char* o = out.data() + before;
  bool roomForAll = false;
  size_t i = 0;
  while (i < n) {
    if (i + TBlocks::kSize <= n && TBlocks::IsAscii(text.data() + i)) {
      TBlocks::Narrow(text.data() + i, o);
      o += TBlocks::kSize;
      i += TBlocks::kSize;
      continue;
    }
    if constexpr (TBlocks::kSize > TWordUnits::kSize) {
      if (i + TWordUnits::kSize <= n && TWordUnits::IsAscii(text.data() + i)) {
        TWordUnits::Narrow(text.data() + i, o);
        o += TWordUnits::kSize;
        i += TWordUnits::kSize;
        continue;
      }
    }
    if (text[i] >= 0x80 && !roomForAll) {
      const size_t written = static_cast<size_t>(o - out.data());
      out.resize(written + (n - i) * 3);
      o = out.data() + written;
      roomForAll = true;
    }
    uint32_t c = text[i];
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      ++i;
      continue;
    }
    ++i;
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i < n && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
        ++i;
      } else {
        c = 0xFFFD;
      }
    }
    if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (c >> 18));
      *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

}  // namespace Base
