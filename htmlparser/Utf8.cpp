#include "Utf8.h"

namespace HtmlTree {
// Placeholder: ASCII only until the codec lands.
std::u16string Utf8ToUtf16(std::string_view bytes) { return std::u16string(bytes.begin(), bytes.end()); }
std::string Utf16ToUtf8(std::u16string_view text) {
  std::string s;
  for (char16_t c : text) s += c < 0x80 ? static_cast<char>(c) : '?';
  return s;
}
}  // namespace HtmlTree
