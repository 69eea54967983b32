/*
 * Turns each CR LF pair or lone CR into LF, copying the text only when memchr finds a CR, so the
 * result may view the caller's text or the caller's buffer.
 */
#include "InputStream.h"

#include <cstring>

namespace HtmlTree::Html5 {

std::string_view NormalizeNewlines(std::string_view text, std::string& buffer) {
  const void* firstCr = text.empty() ? nullptr : std::memchr(text.data(), '\r', text.size());
  if (firstCr == nullptr) {
    return text;
  }
  // Runs between carriage returns are copied whole.
  buffer.clear();
  buffer.reserve(text.size());
  std::size_t from = 0;
  std::size_t cr = static_cast<const char*>(firstCr) - text.data();
  for (;;) {
    buffer.append(text.substr(from, cr - from));
    buffer.push_back('\n');
    from = cr + 1;
    // The LF of a pair is skipped because its CR has already written one.
    if (from < text.size() && text[from] == '\n') ++from;
    const void* next =
        from < text.size() ? std::memchr(text.data() + from, '\r', text.size() - from) : nullptr;
    if (next == nullptr) break;
    cr = static_cast<const char*>(next) - text.data();
  }
  buffer.append(text.substr(from));
  return buffer;
}

}  // namespace HtmlTree::Html5
