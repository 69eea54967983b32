// Runs every link command on a fuzzed page with a fuzzed address, once over
// the whole text and once in small pieces, which must list the same lines or
// fail with the same message. The input's first line is the address; the
// rest is the page.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"
#include "core/links/LinkCommand.h"
#include "htmlparser/HtmlTree.h"

namespace {

struct TOutcome {
  std::vector<std::u16string> Lines;
  std::u16string Error;
  bool operator==(const TOutcome&) const = default;
};

TOutcome Run(Quorvane::TLinkKind kind, std::u16string_view page, std::u16string_view address,
             std::size_t pieceLength) {
  Quorvane::TLinkCommandOptions options;
  options.PieceLength = pieceLength;
  try {
    return {Quorvane::ExtractLinks(kind, page, address, options).TakeLines(), {}};
  } catch (const HtmlTree::Exception& e) {
    return {{}, e.Message()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::u16string address = Base::Utf8ToUtf16(input.substr(0, newline));
  const std::u16string page =
      Base::Utf8ToUtf16(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
  for (const Quorvane::TLinkKindInfo& kind : Quorvane::LinkKinds()) {
    const TOutcome whole = Run(kind.Kind, page, address, std::numeric_limits<std::size_t>::max());
    if (Run(kind.Kind, page, address, 16) != whole) std::abort();
  }
  return 0;
}
