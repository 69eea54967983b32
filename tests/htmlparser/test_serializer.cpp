// Rendering nodes back to markup and text: open, close and kind forms,
// attribute quoting, implicit closing, source texts replaced by rendering,
// plain text, and trees too deep for recursion.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "htmlparser/HtmlElement.h"
#include "htmlparser/HtmlParse.h"
#include "htmlparser/src/HtmlElement.h"
#include "htmlparser/src/HtmlElementList.h"
#include "htmlparser/src/Serializer.h"

using namespace HtmlTree;

namespace {

using TAttrs = std::initializer_list<std::pair<std::u16string_view, std::u16string_view>>;

// An element made by hand, with attributes in the given order.
Ref<THtmlElement> El(std::u16string_view name, TAttrs attrs = {}) {
  Ref<THtmlElement> node = THtmlElement::Create(nullptr, u"<source>", 1, 1);
  node->SetNodeName(name);
  for (const auto& [key, value] : attrs) node->SetAttribute(key, value);
  return node;
}

// The first node of a parsed text, which stays held through it.
Ref<IHtmlElement> First(std::u16string_view source) { return ParseHtml(source)->GetChild(0); }

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(Serializer, ElementWithAttributeTextAndEndTag) {
  Ref<IHtmlElement> div = First(u"<DIV ID=x>Hi</DIV>");
  EXPECT_EQ(Narrow(div->GetOuterMarkup()), "<div id=\"x\">Hi</div>");
  EXPECT_EQ(Narrow(div->GetInnerMarkup()), "Hi");
  EXPECT_EQ(Narrow(div->GetPlainText()), "Hi");
}

TEST(Serializer, OpenForms) {
  struct TCase {
    const char* Shows;
    Ref<THtmlElement> Node;
    std::u16string Expected;
  };
  const std::vector<TCase> cases = {
      {"no attributes: no blank before >", El(u"BR"), u"<br>"},
      {"attributes in the map's order, one blank apart", El(u"A", {{u"href", u"u"}, {u"title", u"t"}}),
       u"<a href=\"u\" title=\"t\">"},
      {"value with a double quote goes in single quotes", El(u"A", {{u"title", u"say \"hi\""}}),
       u"<a title='say \"hi\"'>"},
      {"value with an apostrophe goes in double quotes", El(u"A", {{u"title", u"it's"}}),
       u"<a title=\"it's\">"},
      {"value with both quotes: single quotes, unchanged", El(u"A", {{u"title", u"it's \"x\""}}),
       u"<a title='it's \"x\"'>"},
      {"empty value", El(u"INPUT", {{u"disabled", u""}}), u"<input disabled=\"\">"},
      {"values are not re-encoded", El(u"A", {{u"href", u"?a=1&b=<2>"}}), u"<a href=\"?a=1&b=<2>\">"},
      {"blanks and controls at the ends of the attribute text go", El(u"A", {{u" \x01k", u"v"}}),
       u"<a k=\"v\">"},
      {"only ASCII letters are lowered", El(u"SVG:\u0130X"), u"<svg:\u0130x>"},
      {"own text follows the open tag",
       [] {
         Ref<THtmlElement> p = El(u"P");
         p->SetOwnText(u"own");
         p->AddChild(u"#text")->SetOwnText(u"child");
         return p;
       }(),
       u"<p>ownchild"},
  };
  for (const TCase& c : cases) EXPECT_TRUE(c.Node->GetOuterMarkup() == c.Expected) << c.Shows;
}

TEST(Serializer, KindNodes) {
  Ref<IHtmlElement> doc =
      ParseHtml(u"<!DOCTYPE html>a &amp; b<!-- c --><script src=x.js>if (a<b) {}</script><style>p{}</style>");
  EXPECT_EQ(Narrow(doc->GetOuterMarkup()),
            "<!DOCTYPE html>a &amp; b<!-- c --><script src=\"x.js\">if (a<b) {}</script><style>p{}</style>");
  EXPECT_EQ(doc->GetOuterMarkup(), doc->GetInnerMarkup());  // the document adds nothing itself
  Ref<IHtmlElement> text = doc->GetChild(1);
  EXPECT_EQ(Narrow(text->GetOuterMarkup()), "a &amp; b");
  EXPECT_EQ(Narrow(text->GetPlainText()), "a &amp; b");  // references stay as written
  EXPECT_EQ(Narrow(text->GetInnerMarkup()), "");
}

TEST(Serializer, ImplicitlyClosedAndUnclosedElements) {
  // The items have no end tag and come out without one.
  EXPECT_EQ(Narrow(First(u"<ul><li>a<li>b</ul>")->GetOuterMarkup()), "<ul><li>a<li>b</ul>");
  // An element that nothing closed still renders in its open form, with its
  // attributes, followed by its children.
  Ref<IHtmlElement> doc = ParseHtml(u"<div class=c>t<img src=i>");
  EXPECT_EQ(Narrow(doc->GetOuterMarkup()), "<div class=\"c\">t<img src=\"i\">");
  // An end tag comes out in the close form, whatever its flags say (here:
  // written with a closing slash, so its closed flag is set).
  Ref<IHtmlElement> p = First(u"<p id=x></p/>");
  EXPECT_EQ(Narrow(p->GetOuterMarkup()), "<p id=\"x\"></p>");
  EXPECT_EQ(Narrow(NodeMarkup(*THtmlElement::From(p->GetEndTag().Get()), true)), "</p>");
}

TEST(Serializer, AddChildRendersWithItsEndTag) {
  Ref<IHtmlElement> div = El(u"DIV");
  Ref<IHtmlElement> p = div->AddChild(u"p");
  EXPECT_EQ(Narrow(div->GetInnerMarkup()), "<p></p>");
  p->AddChild(u"b")->SetAttribute(u"Title", u"t");
  EXPECT_EQ(Narrow(div->GetOuterMarkup()), "<div><p><b title=\"t\"></b></p>");
}

TEST(Serializer, RenderingReplacesSourceTexts) {
  Ref<IHtmlElement> div = First(u"<DIV  id=d><B >x</B ></DIV >");
  Ref<IHtmlElement> inner = div->GetChild(0);
  Ref<IHtmlElement> innerEnd = inner->GetEndTag();  // made before the rendering
  EXPECT_EQ(Narrow(div->GetSourceText()), "<DIV  id=d>");
  div->GetInnerMarkup();
  EXPECT_EQ(Narrow(div->GetSourceText()), "<DIV  id=d>");  // inner markup leaves the node itself
  EXPECT_EQ(Narrow(div->GetEndTag()->GetSourceText()), "</DIV >");
  EXPECT_EQ(Narrow(inner->GetSourceText()), "<b>");
  EXPECT_EQ(Narrow(innerEnd->GetSourceText()), "</b>");
  EXPECT_EQ(Narrow(inner->GetChild(0)->GetSourceText()), "x");
  div->GetOuterMarkup();
  EXPECT_EQ(Narrow(div->GetSourceText()), "<div id=\"d\">");
  EXPECT_EQ(Narrow(div->GetEndTag()->GetSourceText()), "</div>");
  div->GetPlainText();  // changes nothing
  EXPECT_EQ(Narrow(div->GetSourceText()), "<div id=\"d\">");
}

TEST(Serializer, PlainTextSkipsCommentsScriptsAndStyles) {
  Ref<IHtmlElement> doc =
      ParseHtml(u"<!DOCTYPE html><script>s</script><p>A<!--x-->B</p><style>y</style><div> C <i>D</i></div>");
  Ref<IHtmlElement> p = doc->GetChild(2);
  EXPECT_EQ(Narrow(p->GetPlainText()), "AB");
  EXPECT_EQ(Narrow(doc->GetPlainText()), "AB C D");
  // A list joins its entries' texts with nothing between them.
  Ref<TIHtmlElementList> list(new TIHtmlElementList);
  list->Add(THtmlElement::From(p.Get()));
  list->Add(THtmlElement::From(doc->GetChild(4).Get()));
  EXPECT_EQ(Narrow(list->GetPlainText()), "AB C D");
}

TEST(Serializer, MillionDeepTree) {
  // B and I elements nested a million deep, every I closed by an end tag.
  constexpr int kDepth = 1000000;
  std::u16string source;
  for (int i = 0; i < kDepth / 2; ++i) source += u"<b><i>";
  source += u"x";
  for (int i = 0; i < kDepth / 2; ++i) source += u"</i>";
  Ref<IHtmlElement> doc = ParseHtml(source);
  const std::u16string outer = doc->GetOuterMarkup();
  ASSERT_EQ(outer.size(), kDepth * 3 + 1 + kDepth / 2 * 4);
  EXPECT_EQ(Narrow(outer.substr(0, 9)), "<b><i><b>");
  EXPECT_EQ(Narrow(outer.substr(kDepth * 3 - 3, 12)), "<i>x</i></i>");
  EXPECT_EQ(Narrow(outer.substr(outer.size() - 4)), "</i>");
  EXPECT_EQ(doc->GetInnerMarkup(), outer);
  EXPECT_EQ(Narrow(doc->GetPlainText()), "x");
}

TEST(Serializer, ParsedPages) {
  struct TCase {
    const char* Shows;
    std::u16string Source;
    std::u16string Outer;
  };
  const std::vector<TCase> cases = {
      {"attribute quoted, tag lowered", u"<DIV ID=x>Hi</DIV>", u"<div id=\"x\">Hi</div>"},
      {"document type restored", u"<!DOCTYPE html>\n<p>", u"<!DOCTYPE html>\n<p>"},
      {"implicitly closed items have no end tag", u"<ul><li>a<li>b</ul>", u"<ul><li>a<li>b</ul>"},
      {"unclosed element in its open form", u"<div class=c>t<img src=i>",
       u"<div class=\"c\">t<img src=\"i\">"},
      {"closing slash not written", u"<br/><p/>x", u"<br><p>x"},
      {"end tag with a slash still closes", u"<p>x</p/>", u"<p>x</p>"},
      {"references decoded in values, kept in text", u"<a title='&lt;&amp;'>&lt;</a>",
       u"<a title=\"<&\">&lt;</a>"},
      {"comment, script and style bodies as written", u"<!--c--><script>a<b</script><style>p>q{}</style>",
       u"<!--c--><script>a<b</script><style>p>q{}</style>"},
  };
  for (const TCase& c : cases) {
    Ref<IHtmlElement> doc = ParseHtml(c.Source);
    EXPECT_TRUE(doc->GetOuterMarkup() == c.Outer) << c.Shows << ": " << Narrow(doc->GetOuterMarkup());
  }

  Ref<IHtmlElement> doc = ParseHtml(u"<div  id=x >Hi</div >");
  Ref<IHtmlElement> div = doc->GetChild(0);
  EXPECT_EQ(Narrow(div->GetSourceText()), "<div  id=x >");
  EXPECT_EQ(Narrow(div->GetEndTag()->GetSourceText()), "</div >");
  EXPECT_EQ(Narrow(div->GetInnerMarkup()), "Hi");
  EXPECT_EQ(Narrow(div->GetSourceText()), "<div  id=x >");
  doc->GetOuterMarkup();
  EXPECT_EQ(Narrow(div->GetSourceText()), "<div id=\"x\">");
  EXPECT_EQ(Narrow(div->GetEndTag()->GetSourceText()), "</div>");
  // The document's own text stays empty after rendering.
  EXPECT_EQ(doc->GetSourceText(), u"");
  EXPECT_EQ(Narrow(ParseHtml(u"<p>A<!--x-->B</p><script>s</script>C")->GetPlainText()), "ABC");
}
