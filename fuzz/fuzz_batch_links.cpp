// The links of a fuzzed page as a batch run lists them (quorvane-cli links):
// every kind, with the options the input's first line names, against the
// base address that line gives. The first line is "LETTERS ADDRESS":
//   r  --resolve (the page's <base href>, else ADDRESS)
//   k  --keep-schemes
//   l  --lazy (data-src, data-original, srcset candidates ...)
//   a  --charset auto (the sniffing, the detector, a late <meta>), else UTF-8
// The rest of the input is the page's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Utf8.h"
#include "core/links/PageLinks.h"
#include "core/text/Charset.h"
#include "core/text/SniffedPage.h"
#include "htmlparser/HtmlTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view line = input.substr(0, newline);
  const std::string_view page =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const size_t blank = line.find(' ');
  const std::string_view letters = line.substr(0, blank);
  const std::string base(blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
  auto has = [&](char letter) { return letters.find(letter) != std::string_view::npos; };

  HtmlTree::Ref<HtmlTree::IHtmlElement> document;
  try {
    document =
        has('a') ? Quorvane::ParseSniffedPage(page, std::nullopt).Document : HtmlTree::ParseHtmlUtf8(page);
  } catch (const HtmlTree::Exception&) {
    return 0;
  } catch (const Quorvane::ECharsetError&) {
    return 0;
  }
  const HtmlTree::TNodeView root = HtmlTree::ViewOf(document.Get());
  if (!root) return 0;
  const Quorvane::TPageAddress address{Base::Utf8ToUtf16(base), base};
  for (const Quorvane::TLinkKindInfo& kind : Quorvane::LinkKinds()) {
    Quorvane::TPageLinkOptions options;
    options.Kind = kind.Kind;
    options.Reach = has('l') ? Quorvane::TLinkReach::Lazy : Quorvane::TLinkReach::Window;
    options.Resolve = has('r');
    options.KeepSchemes = has('k');
    Quorvane::ListPageLinks(root, options, address, [](std::u16string_view, const Quorvane::TLinkValue&) {});
  }
  return 0;
}
