// Runs every link command on a fuzzed page with a fuzzed address. The
// input's first line is the address; the rest is the page.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Utf8.h"
#include "core/links/LinkCommand.h"
#include "htmlparser/HtmlTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::u16string address = Base::Utf8ToUtf16(input.substr(0, newline));
  const std::u16string page =
      Base::Utf8ToUtf16(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
  for (const Quorvane::TLinkKindInfo& kind : Quorvane::LinkKinds()) {
    try {
      (void)Quorvane::ExtractLinks(kind.Kind, page, address);
    } catch (const HtmlTree::Exception&) {
      return 0;
    }
  }
  return 0;
}
