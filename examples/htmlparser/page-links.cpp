// page-links: prints the address of every link of the HTML page on standard
// input, one per line, with Quorvane's HTML parser library.
#include <iostream>
#include <iterator>
#include <string>

#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

int main() {
  const std::string page{std::istreambuf_iterator<char>(std::cin), {}};
  try {
    const auto document = HtmlTree::ParseHtmlUtf8(page);
    for (const auto& link : document->Select(u"a[href]"))
      std::cout << Base::Utf16ToUtf8(link->GetAttribute(u"href")) << '\n';
  } catch (const HtmlTree::Exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
