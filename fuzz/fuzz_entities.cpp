// Decodes the character references of a fuzzed text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = Base::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::u16string decoded = HtmlTree::DecodeEntities(text);
  // Decoding never lengthens a text: a surrogate pair needs a reference of eight characters or more.
  if (decoded.size() > text.size()) __builtin_trap();
  return 0;
}
