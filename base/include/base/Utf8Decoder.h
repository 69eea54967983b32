#pragma once
// The one UTF-8 decoding loop, shared by the decoder of Utf8.h and the
// parser's source texts (htmlparser/src/SourceText.h), in two readings and
// two uses:
// - Surrogates = false: UTF-8 as the standard defines it; each ill-formed
//   sequence becomes U+FFFD, one per maximal ill-formed subpart.
// - Surrogates = true: the same, except that a three-byte sequence may also
//   stand for a surrogate (ED A0..BF xx), which gives that one UTF-16 unit:
//   the reading of a UTF-16 text encoded by EncodeSource.
// The sink either writes the units (TWriteUnits) or counts them (TCountUnits).

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Base {

struct TWriteUnits {
  char16_t* Out;
  void Unit(char16_t c) noexcept { *Out++ = c; }
  // Sixteen ASCII bytes, widened.
#if defined(__SSE2__)
  void Ascii16(__m128i block) noexcept {
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 8), _mm_unpackhi_epi8(block, zero));
    Out += 16;
  }
#endif
  void Ascii8(const uint8_t* s) noexcept {
    for (int k = 0; k < 8; ++k) Out[k] = s[k];
    Out += 8;
  }
};

struct TCountUnits {
  size_t Count = 0;
  void Unit(char16_t) noexcept { ++Count; }
#if defined(__SSE2__)
  void Ascii16(__m128i) noexcept { Count += 16; }
#endif
  void Ascii8(const uint8_t*) noexcept { Count += 8; }
};

// Decodes one sequence at a time:
// 1. ASCII bytes pass sixteen at a time (with SSE2) or eight at a time while
//    all of them are ASCII.
// 2. A lead byte C2..F4 fixes the sequence's length and the range its second
//    byte must lie in (E0: A0..BF, ED: 80..9F (80..BF with Surrogates),
//    F0: 90..BF, F4: 80..8F, others 80..BF); later bytes must be 80..BF.
// 3. A sequence that breaks off (a byte outside its range, or the end of the
//    input) gives one U+FFFD for the bytes taken so far (its maximal
//    ill-formed subpart); decoding goes on at the byte that broke it off.
// 4. Any other byte (80..C1, F5..FF) gives one U+FFFD on its own.
template <bool Surrogates, class TSink>
void DecodeUtf8Into(const char* bytes, size_t n, TSink& sink) noexcept {
  constexpr char16_t kReplacement = u'\uFFFD';
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes);
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    if (i + 16 <= n) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      if (_mm_movemask_epi8(block) == 0) {
        sink.Ascii16(block);
        i += 16;
        continue;
      }
    }
#endif
    if (i + 8 <= n) {
      uint64_t block;
      std::memcpy(&block, s + i, 8);
      if ((block & kHighBits) == 0) {
        sink.Ascii8(s + i);
        i += 8;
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
