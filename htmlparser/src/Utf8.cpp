#include "htmlparser/Utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HtmlTree {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr uint64_t kHighBits = 0x8080808080808080ull;

inline bool IsContinuation(uint8_t b) noexcept { return (b & 0xC0) == 0x80; }

}  // namespace

// Decodes one sequence at a time:
// 1. ASCII bytes are copied, sixteen at a time (with SSE2) or eight at a time
//    while all of them are ASCII.
// 2. A lead byte C2..F4 fixes the sequence's length and the range its second
//    byte must lie in (E0: A0..BF, ED: 80..9F, F0: 90..BF, F4: 80..8F,
//    others 80..BF); later bytes must be 80..BF.
// 3. A sequence that breaks off (a byte outside its range, or the end of the
//    input) gives one U+FFFD for the bytes taken so far (its maximal
//    ill-formed subpart); decoding goes on at the byte that broke it off.
// 4. Any other byte (80..C1, F5..FF) gives one U+FFFD on its own.
size_t DecodeUtf8(std::string_view bytes, char16_t* const out) noexcept {
  char16_t* o = out;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    if (i + 16 <= n) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      if (_mm_movemask_epi8(block) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(block, zero));
        o += 16;
        i += 16;
        continue;
      }
    }
#endif
    if (i + 8 <= n) {
      uint64_t block;
      std::memcpy(&block, s + i, 8);
      if ((block & kHighBits) == 0) {
        for (int k = 0; k < 8; ++k) o[k] = s[i + k];
        o += 8;
        i += 8;
        continue;
      }
    }
    const uint8_t b0 = s[i];
    if (b0 < 0x80) {
      *o++ = b0;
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
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      cp = b0 & 0x07;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else {
      *o++ = kReplacement;
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool complete = true;
    for (int k = 1; k < length; ++k, ++j) {
      const uint8_t b = j < n ? s[j] : 0;
      const bool fits = j < n && (k == 1 ? (b >= low && b <= high) : IsContinuation(b));
      if (!fits) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!complete) {
      *o++ = kReplacement;
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
    i = j;
  }
  return static_cast<size_t>(o - out);
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.resize(bytes.size());  // never more units than bytes
  out.resize(DecodeUtf8(bytes, out.data()));
  return out;
}

// Encodes one code point at a time; a surrogate pair becomes one four-byte
// sequence and a lone surrogate becomes U+FFFD (EF BF BD).
std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.resize(text.size() * 3);  // never more than three bytes per unit
  char* const first = out.data();
  char* o = first;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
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
  out.resize(static_cast<size_t>(o - first));
  return out;
}

}  // namespace HtmlTree
