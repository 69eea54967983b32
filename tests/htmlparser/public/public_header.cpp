// A program that knows the parser only by its public header: it must compile
// with no include folders but the library's own and base's (the public
// ones), and the header must pull in nothing of the library's internals (the
// check beside this file lists what the compiler reads). It parses, queries,
// walks and reads nodes through the read-only view, and prints what it found.

#include <cstdio>

#include "htmlparser/HtmlTree.h"

int main() {
  using namespace HtmlTree;
  const Ref<IHtmlElement> document =
      ParseHtml(u"<ul><li><a href='/a'>A</a><li><a href=\"/b&amp;c\">B</a></ul>");
  const Ref<IHtmlElementList> links = document->Select(u"li > a");
  std::printf("%d links\n", links->GetCount());

  // The read-only view: names as numbers, attributes without copies.
  const TNodeView root = ViewOf(document.Get());
  struct TCounter final : TNodeVisitor {
    explicit TCounter(TNameId anchor) : Anchor(anchor) {}
    TNameId Anchor;
    int Found = 0;
    bool Enter(const TNodeView& node, uint32_t) override {
      if (node.NameId() == Anchor && node.FindAttribute(u"href")) ++Found;
      return true;
    }
    void Leave(const TNodeView&, uint32_t) override {}
  } counter{root.FindName(u"A")};
  WalkTree(root, counter);
  std::printf("%d anchors walked, second href %s\n", counter.Found,
              Base::Utf16ToUtf8(links->GetItems(1)->GetAttribute(u"href")).c_str());
  return links->GetCount() == 2 && counter.Found == 2 ? 0 : 1;
}
