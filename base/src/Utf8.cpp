#include "base/Utf8.h"

#include <cstdint>
#include <cstring>

#include "base/Utf8Decoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Base {

size_t DecodeUtf8(std::string_view bytes, char16_t* const out) noexcept {
  TWriteUnits sink{out};
  DecodeUtf8Into<false>(bytes.data(), bytes.size(), sink);
  return static_cast<size_t>(sink.Out - out);
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.resize(bytes.size());  // never more units than bytes
  out.resize(DecodeUtf8(bytes, out.data()));
  return out;
}

namespace {

// Whether one of the four units at `units` is outside ASCII.
bool HasNonAscii4(const char16_t* units) noexcept {
  uint64_t word;
  std::memcpy(&word, units, sizeof word);
  return (word & 0xFF80FF80FF80FF80u) != 0;
}

}  // namespace

// Encodes one code point at a time; a surrogate pair becomes one four-byte
// sequence and a lone surrogate becomes U+FFFD (EF BF BD).
std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
  // Room for one byte per unit, made three per unit (the most a unit takes:
  // a surrogate pair's four bytes are at most its two units' six) once a
  // unit outside ASCII comes; eight (with SSE2) or four ASCII units are
  // copied at a time.
  const size_t n = text.size();
  const size_t before = out.size();
  out.resize(before + n);
  char* o = out.data() + before;
  bool roomForAll = false;
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    if (i + 8 <= n) {  // eight ASCII units narrowed at once
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i outside = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) == 0xFFFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
        o += 8;
        i += 8;
        continue;
      }
    }
#endif
    if (i + 4 <= n && !HasNonAscii4(text.data() + i)) {
      for (size_t k = 0; k < 4; ++k) o[k] = static_cast<char>(text[i + k]);
      o += 4;
      i += 4;
      continue;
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
