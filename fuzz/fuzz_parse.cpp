// Parses a page, walks every node as the dump does, renders it three ways
// and releases it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "HtmlTree.h"

using namespace HtmlTree;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string source = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  Ref<IHtmlElement> document;
  try {
    document = ParseHtml(source);
  } catch (const Exception&) {
    return 0;
  }
  if (!document) return 0;

  std::vector<Ref<IHtmlElement>> stack{document};
  while (!stack.empty()) {
    Ref<IHtmlElement> node = std::move(stack.back());
    stack.pop_back();
    (void)node->GetNodeName();
    (void)node->GetOwnText();
    for (int32_t i = 0; !node->GetAttributeKey(i).empty(); ++i) (void)node->GetAttribute(node->GetAttributeKey(i));
    for (int32_t i = node->GetChildCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
  }
  (void)document->GetPlainText();
  (void)document->GetInnerMarkup();
  (void)document->GetOuterMarkup();
  return 0;
}
