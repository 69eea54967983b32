// Runs a fuzzed selector on a fuzzed page, from the document and from its
// first child, detaches what it found and uses the listed nodes after the
// document is gone. The input's first line is the selector; the rest is the
// page.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

using namespace HtmlTree;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::u16string selector = Base::Utf8ToUtf16(input.substr(0, newline));
  const std::u16string page =
      Base::Utf8ToUtf16(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
  try {
    Ref<IHtmlElement> document = ParseHtml(page);
    if (!document) return 0;
    Ref<IHtmlElementList> found = document->Select(selector);
    Ref<IHtmlElementList> again = document->Query(selector);
    if (found->GetCount() != again->GetCount()) __builtin_trap();
    for (int32_t i = 0; i < found->GetCount(); ++i)
      if (found->GetItems(i).Get() != again->GetItems(i).Get()) __builtin_trap();
    if (document->GetChildCount() > 0) (void)document->GetChild(0)->Select(selector);
    found->DetachAll();
    (void)document->GetOuterMarkup();
    document.Reset();  // listed nodes outlive the root
    for (const Ref<IHtmlElement>& e : found) {
      (void)e->GetParent();
      (void)e->GetPlainText();
    }
  } catch (const Exception&) {
  }
  return 0;
}
