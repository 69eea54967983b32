// Pathological pages and selectors, at sizes a test can afford: each page is
// parsed, checked, queried, rendered back and released. (Their larger sizes,
// and the times, are in bench/pathological_bench.cpp.)

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "htmlparser/HtmlTree.h"

using namespace HtmlTree;

namespace {

std::u16string Repeat(std::u16string_view piece, int count) {
  std::u16string text;
  text.reserve(piece.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::u16string Number(int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// The depth of the chain of last children under `root`, walked without recursion.
int LastChildDepth(const Ref<IHtmlElement>& root) {
  int depth = 0;
  for (Ref<IHtmlElement> node = root; node->GetChildCount() > 0;
       node = node->GetChild(node->GetChildCount() - 1))
    ++depth;
  return depth;
}

struct TPathologicalPage {
  const char* Name;
  std::u16string Page;
  std::u16string Selector;
  int32_t Found;                                        // what the selector must find
  std::u16string Rendered;                              // the document's outer markup
  std::function<void(const Ref<IHtmlElement>&)> Check;  // the tree's shape
};

std::vector<TPathologicalPage> Pages() {
  std::vector<TPathologicalPage> pages;
  {
    const std::u16string nest = Repeat(u"<div>", 100000);
    pages.push_back({"100,000 nested elements", nest, u"div > div", 99999, nest,
                     [](const Ref<IHtmlElement>& doc) { EXPECT_EQ(LastChildDepth(doc), 100000); }});
  }
  {
    const std::u16string open = u"<p></p>" + Repeat(u"<div>", 10000);
    pages.push_back({"100,000 unmatched end tags after a 10,000-deep nest",
                     open + Repeat(u"</span></p>", 50000), u"div", 10000, open,
                     [](const Ref<IHtmlElement>& doc) {
                       EXPECT_EQ(LastChildDepth(doc), 10000);
                       EXPECT_TRUE(doc->GetChild(0)->GetEndTag());
                       EXPECT_FALSE(doc->GetChild(1)->GetEndTag()) << "no end tag is hung on a DIV";
                     }});
  }
  {
    std::u16string tag = u"<div";
    for (int i = 0; i < 100000; ++i) tag += u" data-a" + Number(i) + u"=\"v" + Number(i) + u"\"";
    tag += u">x</div>";
    pages.push_back({"one tag with 100,000 attributes", tag, u"div[data-a99999=v99999][data-a0]", 1, tag,
                     [](const Ref<IHtmlElement>& doc) {
                       Ref<IHtmlElement> div = doc->GetChild(0);
                       EXPECT_EQ(div->GetAttributeKey(0), u"data-a0");
                       EXPECT_EQ(div->GetAttributeKey(99999), u"data-a99999");
                       EXPECT_EQ(div->GetAttributeKey(100000), u"");
                       EXPECT_EQ(div->GetAttribute(u"DATA-A50000"), u"v50000");
                     }});
  }
  {
    // Every "&" starts a reference looked for up to the one ";" at the end;
    // "&#" pairs without any ";" stay as written.
    const std::u16string page =
        u"<a href=\"" + Repeat(u"&", 999999) + u";\" title=\"" + Repeat(u"&#", 500000) + u"\">x</a>";
    pages.push_back({"1 MB attribute values full of &", page, u"a[href$=\"&&;\"][title^=\"&#&#\"]", 1, page,
                     [](const Ref<IHtmlElement>& doc) {
                       EXPECT_EQ(doc->GetChild(0)->GetAttribute(u"href"), Repeat(u"&", 999999) + u";");
                       EXPECT_EQ(doc->GetChild(0)->GetAttribute(u"title").size(), 1000000u);
                     }});
  }
  {
    const std::u16string page = Repeat(u"<br>", 100000);
    pages.push_back(
        {"100,000 void elements", page, u"br + br", 99999, page, [](const Ref<IHtmlElement>& doc) {
           ASSERT_EQ(doc->GetChildCount(), 100000);
           EXPECT_EQ(doc->GetChild(99999)->GetChildCount(), 0);
         }});
  }
  {
    std::u16string text = Repeat(u"plain text & more; \r\n", 250000);
    pages.push_back({"5 MB of text without a tag", text, u"p", 0, text, [text](const Ref<IHtmlElement>& doc) {
                       ASSERT_EQ(doc->GetChildCount(), 1);
                       EXPECT_EQ(doc->GetChild(0)->GetNodeName(), u"#TEXT");
                       EXPECT_TRUE(doc->GetPlainText() == text);
                     }});
  }
  return pages;
}

TEST(PathologicalPages, ParseQueryRenderAndRelease) {
  for (TPathologicalPage& row : Pages()) {
    SCOPED_TRACE(row.Name);
    Ref<IHtmlElement> document = ParseHtml(row.Page);
    row.Check(document);
    Ref<IHtmlElementList> found = document->Select(row.Selector);
    EXPECT_EQ(found->GetCount(), row.Found);
    EXPECT_TRUE(document->GetOuterMarkup() == row.Rendered) << "the rendering is not the page";
    document.Reset();  // the listed nodes outlive the document, then go too
    found.Reset();
  }
}

// Long selectors on deep chains and wide pages: each finds what it must,
// in document order, without the work (or memory) growing as the product of
// the selector's length and the page's depth where a walk can avoid it.
TEST(PathologicalPages, LongSelectors) {
  struct TRow {
    const char* Name;
    std::u16string Page;
    std::u16string Selector;
    int32_t Found;
    int32_t FirstDepth;  // the depth (1 = a child of the document) of the first node found
  };
  std::u16string descendants = u"div";
  for (int i = 1; i < 10000; ++i) descendants += u" div";
  std::u16string children = u"div";
  for (int i = 1; i < 1000; ++i) children += u" > div";
  std::u16string mixed = u"div";
  for (int i = 1; i < 2000; ++i) mixed += i % 2 ? u" > div" : u" div";
  std::u16string sameGroups = u"a";
  for (int i = 1; i < 10000; ++i) sameGroups += u", a";
  std::u16string otherGroups = u"b";
  for (int i = 1; i < 1000; ++i) otherGroups += u", b" + Number(i);
  otherGroups += u", a";
  const std::vector<TRow> rows = {
      {"10,000 descendant compounds on a 20,000-deep chain", Repeat(u"<div>", 20000), descendants, 10001,
       10000},
      {"1,000 child compounds on a 2,000-deep chain", Repeat(u"<div>", 2000), children, 1001, 1000},
      {"2,000 compounds, child and descendant by turns", Repeat(u"<div>", 5000), mixed, 3001, 2000},
      {"the same selector 10,000 times in a group", Repeat(u"<p><a>x</a></p>", 1000), sameGroups, 1000, 2},
      {"1,000 different selectors in a group", Repeat(u"<p><a>x</a></p>", 1000), otherGroups, 1000, 2},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    Ref<IHtmlElement> document = ParseHtml(row.Page);
    Ref<IHtmlElementList> found = document->Select(row.Selector);
    ASSERT_EQ(found->GetCount(), row.Found);
    int depth = 0;
    for (Ref<IHtmlElement> node = found->GetItems(0); node->GetParent(); node = node->GetParent()) ++depth;
    EXPECT_EQ(depth, row.FirstDepth);
    // Document order: on a chain each node found is the child of the one before.
    if (row.Page.starts_with(u"<div>")) {
      for (int32_t i = 1; i < found->GetCount(); ++i)
        ASSERT_EQ(found->GetItems(i)->GetParent().Get(), found->GetItems(i - 1).Get()) << i;
    }
  }
}

}  // namespace
