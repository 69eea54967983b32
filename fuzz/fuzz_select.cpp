// Runs a fuzzed selector on a fuzzed page. The input's first line is the
// selector; the rest is the page.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "HtmlTree.h"

using namespace HtmlTree;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::u16string selector = Utf8ToUtf16(input.substr(0, newline));
  const std::u16string page = Utf8ToUtf16(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
  try {
    Ref<IHtmlElement> document = ParseHtml(page);
    if (!document) return 0;
    Ref<IHtmlElementList> found = document->Select(selector);
    Ref<IHtmlElementList> again = document->Query(selector);
    if (found->GetCount() != again->GetCount()) __builtin_trap();
    document.Reset();  // listed nodes outlive the root
    for (const Ref<IHtmlElement>& e : found) {
      (void)e->GetParent();
      (void)e->GetPlainText();
    }
  } catch (const Exception&) {
  }
  return 0;
}
