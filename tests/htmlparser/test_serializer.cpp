// Rendering nodes back to markup and text: open, close and kind forms,
// attribute quoting, implicit closing, source texts replaced by rendering,
// plain text, and trees too deep for recursion.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "HtmlElement.h"
#include "Serializer.h"
#include "TreeBuilder.h"

using namespace HtmlTree;

namespace {

using TAttrs = std::initializer_list<std::pair<std::u16string_view, std::u16string_view>>;

// An element as the tree builder leaves it: closed, with its children.
Ref<THtmlElement> El(std::u16string_view name, TAttrs attrs = {},
                     std::initializer_list<Ref<THtmlElement>> children = {}) {
  Ref<THtmlElement> node(new THtmlElement(nullptr, HtmlString(u"<source>"), 1, 1));
  node->FTagName = HtmlString(name);
  node->FClosed = true;
  for (const auto& [key, value] : attrs) node->FAttributes.Set(HtmlString(key), HtmlString(value));
  for (const Ref<THtmlElement>& child : children) node->AppendChild(child.Get());
  return node;
}

// The same, closed by a matched end tag.
Ref<THtmlElement> Closed(Ref<THtmlElement> element) {
  Ref<THtmlElement> endTag(new THtmlElement(nullptr, HtmlString(u"</source>"), 1, 1));
  endTag->FTagName = element->FTagName;
  endTag->FIsCloseTag = true;
  element->FCloseTag = endTag;
  return element;
}

Ref<THtmlElement> Kind(std::u16string_view name, std::u16string_view text) {
  Ref<THtmlElement> node = El(name);
  node->FContent = HtmlString(text);
  node->FOrignal = HtmlString(text);
  return node;
}

Ref<THtmlElement> Text(std::u16string_view text) { return Kind(u"#TEXT", text); }

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(Serializer, ElementWithAttributeTextAndEndTag) {
  Ref<IHtmlElement> div = Closed(El(u"DIV", {{u"id", u"x"}}, {Text(u"Hi")}));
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
         Ref<THtmlElement> p = El(u"P", {}, {Text(u"child")});
         p->FContent = HtmlString(u"own");
         return p;
       }(),
       u"<p>ownchild"},
  };
  for (const TCase& c : cases) EXPECT_TRUE(c.Node->GetOuterMarkup() == c.Expected) << c.Shows;
}

TEST(Serializer, KindNodes) {
  Ref<THtmlElement> doc =
      El(u"#DOCUMENT", {},
         {Kind(u"#DOCTYPE", u"html"), Text(u"a &amp; b"), Kind(u"#COMMENT", u"<!-- c -->"),
          Closed(El(u"SCRIPT", {{u"src", u"x.js"}}, {Kind(u"#SCRIPT", u"if (a<b) {}")})),
          Closed(El(u"STYLE", {}, {Kind(u"#STYLE", u"p{}")}))});
  doc->FClosed = true;
  EXPECT_EQ(Narrow(doc->GetOuterMarkup()),
            "<!DOCTYPE html>a &amp; b<!-- c --><script src=\"x.js\">if (a<b) {}</script><style>p{}</style>");
  EXPECT_EQ(doc->GetOuterMarkup(), doc->GetInnerMarkup());  // the document adds nothing itself
  Ref<IHtmlElement> text = doc->FChildren[1];
  EXPECT_EQ(Narrow(text->GetOuterMarkup()), "a &amp; b");
  EXPECT_EQ(Narrow(text->GetPlainText()), "a &amp; b");  // references stay as written
  EXPECT_EQ(Narrow(text->GetInnerMarkup()), "");
}

TEST(Serializer, ImplicitlyClosedAndUnclosedElements) {
  // <ul><li>a<li>b</ul>: the items have no end-tag node and come out without one.
  Ref<IHtmlElement> ul = Closed(El(u"UL", {}, {El(u"LI", {}, {Text(u"a")}), El(u"LI", {}, {Text(u"b")})}));
  EXPECT_EQ(Narrow(ul->GetOuterMarkup()), "<ul><li>a<li>b</ul>");
  // An element that nothing closed still renders in its open form, with its
  // attributes, followed by its children.
  Ref<THtmlElement> open = El(u"DIV", {{u"class", u"c"}}, {Text(u"t"), El(u"IMG", {{u"src", u"i"}})});
  open->FClosed = false;
  open->FChildren[1]->FClosed = false;
  Ref<THtmlElement> doc = El(u"#DOCUMENT", {}, {open});
  EXPECT_EQ(Narrow(doc->GetOuterMarkup()), "<div class=\"c\">t<img src=\"i\">");
  // An end-tag node comes out in the close form, whatever its flags say
  // (here: written with a closing slash, so its closed flag is set).
  Ref<THtmlElement> p = Closed(El(u"P", {{u"id", u"x"}}));
  p->FCloseTag->FClosed = true;
  EXPECT_EQ(Narrow(p->GetOuterMarkup()), "<p id=\"x\"></p>");
  EXPECT_EQ(Narrow(NodeMarkup(*p->FCloseTag, true)), "</p>");
}

TEST(Serializer, AddChildRendersWithItsEndTag) {
  Ref<IHtmlElement> div = El(u"DIV");
  Ref<IHtmlElement> p = div->AddChild(u"p");
  EXPECT_EQ(Narrow(div->GetInnerMarkup()), "<p></p>");
  p->AddChild(u"b")->SetAttribute(u"Title", u"t");
  EXPECT_EQ(Narrow(div->GetOuterMarkup()), "<div><p><b title=\"t\"></b></p>");
}

TEST(Serializer, RenderingReplacesSourceTexts) {
  Ref<THtmlElement> inner = Closed(El(u"B", {}, {Text(u"x")}));
  Ref<THtmlElement> div = Closed(El(u"DIV", {{u"id", u"d"}}, {inner}));
  EXPECT_EQ(Narrow(div->GetSourceText()), "<source>");
  div->GetInnerMarkup();
  EXPECT_EQ(Narrow(div->GetSourceText()), "<source>");  // inner markup leaves the node itself
  EXPECT_EQ(Narrow(div->FCloseTag->GetSourceText()), "</source>");
  EXPECT_EQ(Narrow(inner->GetSourceText()), "<b>");
  EXPECT_EQ(Narrow(inner->FCloseTag->GetSourceText()), "</b>");
  EXPECT_EQ(Narrow(inner->FChildren[0]->GetSourceText()), "x");
  div->GetOuterMarkup();
  EXPECT_EQ(Narrow(div->GetSourceText()), "<div id=\"d\">");
  EXPECT_EQ(Narrow(div->FCloseTag->GetSourceText()), "</div>");
  div->GetPlainText();  // changes nothing
  EXPECT_EQ(Narrow(div->GetSourceText()), "<div id=\"d\">");
}

TEST(Serializer, PlainTextSkipsCommentsScriptsAndStyles) {
  Ref<THtmlElement> p = Closed(El(u"P", {}, {Text(u"A"), Kind(u"#COMMENT", u"<!--x-->"), Text(u"B")}));
  EXPECT_EQ(Narrow(p->GetPlainText()), "AB");
  Ref<THtmlElement> doc = El(u"#DOCUMENT", {},
                             {Kind(u"#DOCTYPE", u"html"), Closed(El(u"SCRIPT", {}, {Kind(u"#SCRIPT", u"s")})),
                              p, Closed(El(u"STYLE", {}, {Kind(u"#STYLE", u"y")})),
                              El(u"DIV", {}, {Text(u" C "), El(u"I", {}, {Text(u"D")})})});
  EXPECT_EQ(Narrow(doc->GetPlainText()), "AB C D");
  // A list joins its entries' texts with nothing between them.
  Ref<TIHtmlElementList> list(new TIHtmlElementList);
  list->Add(p.Get());
  list->Add(doc->FChildren[4].Get());
  EXPECT_EQ(Narrow(list->GetPlainText()), "AB C D");
}

TEST(Serializer, MillionDeepTree) {
  // B and I elements nested a million deep, every I closed by an end tag.
  constexpr int kDepth = 1000000;
  Ref<THtmlElement> doc = El(u"#DOCUMENT");
  THtmlElement* node = doc.Get();
  for (int i = 0; i < kDepth; ++i) {
    auto* child = new THtmlElement(nullptr, {}, 0, 0);
    child->FTagName = HtmlString::Static(i % 2 ? u"I" : u"B");
    child->FClosed = true;
    if (i % 2) {
      child->FCloseTag = new THtmlElement(nullptr, {}, 0, 0);
      child->FCloseTag->FTagName = child->FTagName;
      child->FCloseTag->FIsCloseTag = true;
    }
    node->AppendChild(child);
    node = child;
  }
  node->AppendChild(Text(u"x").Get());
  const std::u16string outer = doc->GetOuterMarkup();
  ASSERT_EQ(outer.size(), kDepth * 3 + 1 + kDepth / 2 * 4);
  EXPECT_EQ(Narrow(outer.substr(0, 9)), "<b><i><b>");
  EXPECT_EQ(Narrow(outer.substr(kDepth * 3 - 3, 12)), "<i>x</i></i>");
  EXPECT_EQ(Narrow(outer.substr(outer.size() - 4)), "</i>");
  EXPECT_EQ(Narrow(node->GetSourceText()), "<i>");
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
