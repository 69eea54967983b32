#include "InputStream.h"

#include <cstring>

namespace HtmlTree::Html5 {

std::string_view NormalizeNewlines(std::string_view text, std::string& buffer) {
  const void* firstCr = text.empty() ? nullptr : std::memchr(text.data(), '\r', text.size());
  if (firstCr == nullptr) {
    return text;
  }
  const std::size_t start = static_cast<const char*>(firstCr) - text.data();
  buffer.assign(text.substr(0, start));
  buffer.reserve(text.size());
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] != '\r') {
      buffer.push_back(text[i]);
      continue;
    }
    buffer.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return buffer;
}

}  // namespace HtmlTree::Html5
