#pragma once
// The one UTF-8 decoding loop behind every kind of scanning kernels
// (ScanKernels.cpp), in two readings and two uses:
// - Surrogates = false: UTF-8 as the standard defines it; each ill-formed
//   sequence becomes U+FFFD, one per maximal ill-formed subpart.
// - Surrogates = true: the same, except that a three-byte sequence may also
//   stand for a surrogate (ED A0..BF xx), which gives that one UTF-16 unit:
//   the reading of a UTF-16 text encoded by EncodeSource.
// The sink either writes the units (TWriteUnits) or counts them (TCountUnits).
// A run of ASCII passes a block at a time: TBlocks says how wide a block is,
// how it is tested and how it is widened (TWordBlocks, eight bytes in a
// 64-bit word, in plain C++; the SSE2 kernels bring sixteen).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Base {

// Eight bytes in one 64-bit word.
struct TWordBlocks {
  static constexpr size_t kSize = 8;
  static bool IsAscii(const uint8_t* s) noexcept {
    uint64_t block;
    std::memcpy(&block, s, 8);
    return (block & 0x8080808080808080ull) == 0;
  }
  static void Widen(const uint8_t* s, char16_t* out) noexcept {
    for (size_t k = 0; k < 8; ++k) out[k] = s[k];
  }
};

struct TWriteUnits {
  char16_t* Out;
  void Unit(char16_t c) noexcept { *Out++ = c; }
  template <class TBlocks>
  void Ascii(const uint8_t* s) noexcept {
    TBlocks::Widen(s, Out);
    Out += TBlocks::kSize;
  }
};

struct TCountUnits {
  size_t Count = 0;
  void Unit(char16_t) noexcept { ++Count; }
  template <class TBlocks>
  void Ascii(const uint8_t*) noexcept {
    Count += TBlocks::kSize;
  }
};

// Decodes one sequence at a time:
// 1. ASCII bytes pass a block of TBlocks at a time, then eight at a time,
//    while all of them are ASCII.
// 2. A lead byte C2..F4 fixes the sequence's length and the range its second
//    byte must lie in (E0: A0..BF, ED: 80..9F (80..BF with Surrogates),
//    F0: 90..BF, F4: 80..8F, others 80..BF); later bytes must be 80..BF.
// 3. A sequence that breaks off (a byte outside its range, or the end of the
//    input) gives one U+FFFD for the bytes taken so far (its maximal
//    ill-formed subpart); decoding goes on at the byte that broke it off.
// 4. Any other byte (80..C1, F5..FF) gives one U+FFFD on its own.
template <bool Surrogates, class TBlocks, class TSink>
void DecodeUtf8Into(const char* bytes, size_t n, TSink& sink) noexcept {
  constexpr char16_t kReplacement = u'\uFFFD';
  const auto* s = reinterpret_cast<const uint8_t*>(bytes);
  size_t i = 0;
  while (i < n) {
    if (i + TBlocks::kSize <= n && TBlocks::IsAscii(s + i)) {
      sink.template Ascii<TBlocks>(s + i);
      i += TBlocks::kSize;
      continue;
    }
    if constexpr (TBlocks::kSize > TWordBlocks::kSize) {
      if (i + TWordBlocks::kSize <= n && TWordBlocks::IsAscii(s + i)) {
        sink.template Ascii<TWordBlocks>(s + i);
        i += TWordBlocks::kSize;
        continue;
      }
    }
    const uint8_t b0 = s[i];
    if (b0 < 0x80) {
      sink.Unit(b0);
      ++i;
      continue;
    }
    int length;
    uint8_t low = 0x80, high = 0xBF;  // the second byte's range
    uint32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED && !Surrogates) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      cp = b0 & 0x07;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else {
      sink.Unit(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool complete = true;
    for (int k = 1; k < length; ++k, ++j) {
      const uint8_t b = j < n ? s[j] : 0;
      const bool fits = j < n && (k == 1 ? (b >= low && b <= high) : (b & 0xC0) == 0x80);
      if (!fits) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!complete) {
      sink.Unit(kReplacement);
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      sink.Unit(static_cast<char16_t>(0xD800 + (cp >> 10)));
      sink.Unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      sink.Unit(static_cast<char16_t>(cp));
    }
    i = j;
  }
}

}  // namespace Base
