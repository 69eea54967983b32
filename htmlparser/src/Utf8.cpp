#include "htmlparser/Utf8.h"

#include <cstdint>

#include "Utf8Decoder.h"

namespace HtmlTree {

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

// Encodes one code point at a time; a surrogate pair becomes one four-byte
// sequence and a lone surrogate becomes U+FFFD (EF BF BD).
std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
  const size_t before = out.size();
  out.resize(before + text.size() * 3);  // never more than three bytes per unit
  char* const first = out.data();
  char* o = first + before;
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
}

}  // namespace HtmlTree
