// Our parser doing the compared job: decode the UTF-8 bytes to UTF-16, parse,
// select the `a` elements, read each one's href, release everything.

#include <stdexcept>
#include <string>
#include <vector>

#include "PeerMain.h"
#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

namespace PeerBench {

const char* const kPeerName = "ours";

TJobResult ExtractLinks(const std::string& page, std::vector<std::string>* hrefs) {
  TJobResult result;
  // The bytes are decoded straight into the document's source.
  const HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtmlUtf8(page);
  if (!document) throw std::runtime_error("the parse answered no document");
  const HtmlTree::Ref<HtmlTree::IHtmlElementList> anchors = document->Select(u"a");
  for (const HtmlTree::Ref<HtmlTree::IHtmlElement>& anchor : anchors) {
    const HtmlTree::WideString href = anchor->GetAttribute(u"href");
    if (href.empty()) continue;  // an empty value is the same as none
    ++result.Links;
    result.Units += href.size();
    if (hrefs) hrefs->push_back(Base::Utf16ToUtf8(href));
  }
  return result;
}

}  // namespace PeerBench
