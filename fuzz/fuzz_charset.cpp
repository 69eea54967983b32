// Decodes a fuzzed body by a fuzzed Content-Type header. The input's first
// line is the header value; the rest is the body.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text/Charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view contentType = input.substr(0, newline);
  const std::string_view body =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  try {
    (void)Quorvane::DecodeBody(body, Quorvane::CharsetFromContentType(contentType));
  } catch (const Quorvane::ECharsetError&) {
  }
  return 0;
}
