// page-outline: prints the elements of the HTML page on standard input, one
// per line, indented by depth, with the line and column where each begins
// and its id, read through the parser's read-only node view: a walk that
// takes no references and copies no text.
#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>

#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

namespace {

class TOutline final : public HtmlTree::TNodeVisitor {
 public:
  bool Enter(const HtmlTree::TNodeView& node, uint32_t depth) override {
    if (node.Name().starts_with(u'#')) return true;  // text, comments, the document: not elements
    const HtmlTree::TSourcePosition at = node.Position();
    std::cout << std::string(2 * (depth - 1), ' ') << Base::Utf16ToUtf8(node.Name()) << ' ' << at.Line << ':'
              << at.Col;
    if (const HtmlTree::TAttribute* id = node.FindAttribute(u"id"))
      std::cout << " #" << Base::Utf16ToUtf8(id->Value());
    std::cout << '\n';
    return true;
  }
  void Leave(const HtmlTree::TNodeView&, uint32_t) override {}
};

}  // namespace

int main() {
  const std::string page{std::istreambuf_iterator<char>(std::cin), {}};
  try {
    const auto document = HtmlTree::ParseHtmlUtf8(page);
    TOutline outline;
    HtmlTree::WalkTree(HtmlTree::ViewOf(document.Get()), outline);
  } catch (const HtmlTree::Exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
