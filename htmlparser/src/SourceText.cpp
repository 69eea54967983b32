/*
 * Converts between the source bytes of a document and UTF-16 text. Decoding and counting go to the
 * kernels behind Base::gScan, with the source kind passed as a flag, while encoding is done here
 * unit by unit. The string-returning functions wrap the appending ones, and SourceEquals decodes
 * only from the first non-ASCII byte on.
 */
#include "SourceText.h"

#include "base/ScanKernels.h"

namespace HtmlTree {

size_t DecodeSource(std::string_view bytes, TSourceKind kind, char16_t* out) noexcept {
  return Base::gScan.DecodeUtf8(bytes.data(), bytes.size(), out, kind == TSourceKind::Utf16);
}

void AppendDecodedSource(std::string_view bytes, TSourceKind kind, std::u16string& out) {
  const size_t before = out.size();
  // Grows to the worst case of one unit per byte, decodes in place, then cuts to the units
  // written: two bytes that decode to one unit, appended to 5 units, take the size to 7 and back
  // to 6.
  out.resize(before + bytes.size());
  out.resize(before + DecodeSource(bytes, kind, out.data() + before));
}

std::u16string DecodeSourceText(std::string_view bytes, TSourceKind kind) {
  std::u16string out;
  AppendDecodedSource(bytes, kind, out);
  return out;
}

size_t CountSourceUnits(std::string_view bytes, TSourceKind kind) noexcept {
  return Base::gScan.CountUtf8Units(bytes.data(), bytes.size(), kind == TSourceKind::Utf16);
}

// Compares unit by unit without decoding the whole: ASCII bytes against
// their units directly, anything else through a short decoded piece.
bool SourceEquals(std::string_view bytes, TSourceKind kind, std::u16string_view text) {
  if (bytes.size() < text.size()) return false;  // never more units than bytes
  size_t i = 0, j = 0;
  // Each ASCII byte is one unit, so i and j stay equal and the loop stops where a sequence begins;
  // the tail therefore decodes as it would within the whole.
  while (i < bytes.size() && j < text.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
    if (static_cast<char16_t>(bytes[i]) != text[j]) return false;
    ++i;
    ++j;
  }
  // If either side has run out, they are equal only when both have.
  if (i == bytes.size() || j == text.size()) return i == bytes.size() && j == text.size();
  return DecodeSourceText(bytes.substr(i), kind) == text.substr(j);
}

void AppendEncodedSource(std::u16string_view text, std::string& out) {
  const size_t before = out.size();
  out.resize(before + text.size() * 3);  // never more than three bytes per unit
  char* const first = out.data() + before;
  char* o = first;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    uint32_t c = text[i++];
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      continue;
    }
    // i already stands on the following unit. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600;
    // an unpaired surrogate keeps its value and takes the three-byte branch.
    if (c >= 0xD800 && c <= 0xDBFF && i < n && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
      ++i;
    }
    if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {  // a lone surrogate too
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
  out.resize(before + static_cast<size_t>(o - first));
}

std::string EncodeSource(std::u16string_view text) {
  std::string out;
  AppendEncodedSource(text, out);
  return out;
}

}  // namespace HtmlTree
