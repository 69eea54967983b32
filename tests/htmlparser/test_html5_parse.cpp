// The HTML5 parse through the public parse entries (TParseOptions::Html5):
// the tree a browser builds, read through the same node interface, views
// and selectors as the parser's own tree; its namespaces, quirks mode and
// parse errors through their accessors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

using namespace HtmlTree;
using namespace std::string_view_literals;

namespace {

// Parses short pages with the Html5 option and compares what comes out. Shape flattens a tree into
// one string, so a whole expected tree fits in a table row, and BodyShape does the same for the
// single body element. Later tests read such trees through selectors, attributes and node views,
// then check quirks mode, parse errors and the written markup. The two option sets differ only in
// Scripting, which makes the content of a noscript one raw text instead of elements.
// Default-option parses stand beside them to show that the other parser keeps its own behaviour.
constexpr TParseOptions kHtml5{.Html5 = true};
constexpr TParseOptions kHtml5Scripting{.Html5 = true, .Scripting = true};

// The tree below `node` in one line: NAME(children) for elements,
// 'text' for texts, #COMMENT and #DOCTYPE by name.
void Shape(const Ref<IHtmlElement>& node, std::string& out) {
  const std::u16string name = node->GetNodeName();
  if (name == u"#TEXT") {
    // Text is written without escaping, so a quote or comma inside it looks the same as the marks
    // Shape adds itself.
    out += "'" + Base::Utf16ToUtf8(node->GetOwnText()) + "'";
    return;
  }
  out += Base::Utf16ToUtf8(name);
  // A childless node is its bare name, so an empty body reads "BODY", not "BODY()".
  if (node->GetChildCount() == 0) return;
  out += "(";
  for (int32_t i = 0; i < node->GetChildCount(); ++i) {
    if (i > 0) out += ",";
    Shape(node->GetChild(i), out);
  }
  out += ")";
}

std::string BodyShape(const Ref<IHtmlElement>& document) {
  const Ref<IHtmlElementList> bodies = document->Select(u"body");
  // Covers no body as well as several, and keeps GetItems(0) off an empty list. The default-option
  // case relies on it, because that parse adds no body element of its own.
  if (bodies->GetCount() != 1) return "no body";
  std::string out;
  Shape(bodies->GetItems(0), out);
  return out;
}

struct TTreeCase {
  std::string_view Html;
  TParseOptions Options;
  const char* Body;
};

TEST(Html5Parse, BuildsTheTreeABrowserBuilds) {
  // Content misplaced in a table moves in front of it: the b of "<table><b>x</b>" becomes the
  // table's earlier sibling. In the reference case "&not" matches without its semicolon and leaves
  // "it;", "&#x80;" becomes the euro sign, and the U+0000 is dropped; the sv suffix keeps that
  // zero from ending the input. The expected literal is split before "c" because "\xacc" would be
  // read as one longer hex escape. The lone template lands in the head, leaving the body empty.
  const TTreeCase cases[] = {
      {"<p>a<div>b</div>", kHtml5, "BODY(P('a'),DIV('b'))"},
      {"<table><tr><td>x</table>", kHtml5, "BODY(TABLE(TBODY(TR(TD('x')))))"},
      {"<table><b>x</b><tr><td>y</table>", kHtml5, "BODY(B('x'),TABLE(TBODY(TR(TD('y')))))"},
      {"<b>1<p>2</b>3</p>", kHtml5, "BODY(B('1'),P(B('2'),'3'))"},
      {"<ul><li>a<li>b</ul>", kHtml5, "BODY(UL(LI('a'),LI('b')))"},
      {"<body><noscript><a href=x>t</a></noscript>", kHtml5, "BODY(NOSCRIPT(A('t')))"},
      // In the head a noscript holds no a: the a goes to the body.
      {"<noscript><a href=x>t</a></noscript>", kHtml5, "BODY(A('t'))"},
      {"<body><noscript><a href=x>t</a></noscript>", kHtml5Scripting, "BODY(NOSCRIPT('<a href=x>t</a>'))"},
      {"<template><a href=x>t</a></template>", kHtml5, "BODY"},
      {"a&amp;b&notit;&#x80;\0c"sv, kHtml5,
       "BODY('a&b\xc2\xacit;\xe2\x82\xac"
       "c')"},
      {"<svg><foreignObject><p>x</svg>", kHtml5, "BODY(SVG(FOREIGNOBJECT(P('x'))))"},
      // The parser's own rules, unchanged: a p is not closed by a div.
      {"<p>a<div>b</div>", {}, "no body"},
  };
  for (const TTreeCase& c : cases) {
    SCOPED_TRACE(std::string(c.Html));
    const Ref<IHtmlElement> document = ParseHtmlUtf8(c.Html, c.Options);
    EXPECT_EQ(document->GetNodeName(), u"#DOCUMENT");
    EXPECT_EQ(BodyShape(document), c.Body);
  }
}

TEST(Html5Parse, EveryEntryGivesTheSameTree) {
  const std::string html = "<!DOCTYPE html><title>t</title><template><a href=x>t</a></template><p>\xc3\xa9";
  // Shape starts at the document here, so the doctype and head are compared too. The template's
  // content shows up as its ordinary children.
  const std::string expected =
      "#DOCUMENT(#DOCTYPE,HTML(HEAD(TITLE('t'),TEMPLATE(A('t'))),BODY(P('\xc3\xa9'))))";
  // The UTF-16 source strings are temporaries that are gone once this statement ends, yet the
  // trees are read afterwards. A tree that still pointed into the caller's view would break in the
  // loop below.
  std::vector<Ref<IHtmlElement>> documents{ParseHtmlUtf8(html, kHtml5),
                                           ParseOwnedHtmlUtf8(std::string(html), kHtml5),
                                           ParseHtml(Base::Utf8ToUtf16(html), kHtml5),
                                           ParseHtml(std::u16string_view(Base::Utf8ToUtf16(html)), kHtml5)};
  for (const Ref<IHtmlElement>& document : documents) {
    std::string shape;
    Shape(document, shape);
    EXPECT_EQ(shape, expected);
  }
}

TEST(Html5Parse, SelectorsAttributesAndViewsReadTheTree) {
  const Ref<IHtmlElement> document = ParseHtmlUtf8(
      "<svg><a xlink:href='#s' id=in>s</a><rect viewBox='0 0 1 1'/></svg><a href='/h' class=x>h</a>"
      "<math><mi>1</mi></math><table><tr><td><a href=t>t</a></table>",
      kHtml5);
  struct TSelectCase {
    std::u16string_view Selector;
    size_t Count;
  };
  // "table > tr" finds nothing because the parse puts a tbody between them, which the row before
  // it passes through. "A.x" shows that the case of an element name in a selector does not matter
  // for HTML elements.
  for (const TSelectCase& c : {TSelectCase{u"svg a", 1},
                               {u"a", 3},
                               {u"body > a", 1},
                               {u"tbody > tr > td > a", 1},
                               {u"table > tr", 0},
                               {u"A.x", 1},
                               {u"rect", 1},
                               {u"math mi", 1}}) {
    SCOPED_TRACE(Base::Utf16ToUtf8(c.Selector));
    EXPECT_EQ(static_cast<size_t>(document->Select(c.Selector)->GetCount()), c.Count);
  }
  const Ref<IHtmlElement> svgLink = document->Select(u"svg a")->GetItems(0);
  EXPECT_EQ(svgLink->GetAttribute(u"xlink:href"), u"#s");
  EXPECT_EQ(svgLink->GetAttribute(u"id"), u"in");
  EXPECT_EQ(document->Select(u"rect")->GetItems(0)->GetAttribute(u"viewBox"), u"0 0 1 1");
  // The view is built from a raw pointer, so the named svgLink reference keeps the node held while
  // the view is read.
  const TNodeView view = ViewOf(svgLink.Get());
  EXPECT_EQ(view.Name(), u"A");
  // An assertion that stops the test, as the next check indexes the list.
  ASSERT_EQ(view.Attributes().size(), 2u);
  EXPECT_EQ(view.Attributes()[0].Key(), u"xlink:href");
  // Both kinds of link are named "A", so the namespace is what tells an SVG link from an HTML one.
  EXPECT_EQ(NamespaceOf(view), TNamespace::Svg);
  EXPECT_EQ(NamespaceOf(ViewOf(document->Select(u"body > a")->GetItems(0).Get())), TNamespace::Html);
  EXPECT_EQ(NamespaceOf(ViewOf(document->Select(u"mi")->GetItems(0).Get())), TNamespace::MathMl);
  // The four pieces come from the svg, the link, the math and the table cell, joined in document
  // order with nothing between them.
  EXPECT_EQ(document->Select(u"body")->GetItems(0)->GetPlainText(), u"sh1t");
}

TEST(Html5Parse, QuirksModeAndParseErrorsAreData) {
  struct TCase {
    std::string_view Html;
    TQuirksMode Mode;
    bool Errors;
  };
  // The mode and the errors are separate results: the last page has a doctype and gets only
  // limited quirks, but still reports errors.
  for (const TCase& c : {TCase{"<!DOCTYPE html><p>a</p>", TQuirksMode::NoQuirks, false},
                         {"<p>a", TQuirksMode::Quirks, true},
                         {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"x\"><p>",
                          TQuirksMode::LimitedQuirks, true}}) {
    SCOPED_TRACE(std::string(c.Html));
    const Ref<IHtmlElement> document = ParseHtmlUtf8(c.Html, kHtml5);
    EXPECT_EQ(QuirksModeOf(*document), c.Mode);
    EXPECT_EQ(!Html5ParseErrors(*document).empty(), c.Errors);
  }
  const Ref<IHtmlElement> broken = ParseHtmlUtf8("<!DOCTYPE html>\n<p a=1 a=2>x</q>", kHtml5);
  const std::vector<THtml5ParseError> errors = Html5ParseErrors(*broken);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].Kind, "duplicate-attribute");
  EXPECT_EQ(errors[0].At.Line, 2);
  // The parser's own parse has neither.
  const Ref<IHtmlElement> own = ParseHtmlUtf8("<p a=1 a=2>x</q>");
  EXPECT_TRUE(Html5ParseErrors(*own).empty());
  // NoQuirks is simply the answer for a tree built without the option. This page has no doctype,
  // and "<p>a" above gives Quirks under kHtml5 for that reason.
  EXPECT_EQ(QuirksModeOf(*own), TQuirksMode::NoQuirks);
}

TEST(Html5Parse, MarkupIsTheStandardSerialisation) {
  struct TCase {
    std::string_view Html;
    TParseOptions Options;
    std::u16string_view Body;  // the body's inner markup
  };
  // The noscript rows expect equal markup from different trees. Without scripting "&amp;" is
  // decoded to "&" and escaped again on writing; with it the raw text is written back untouched,
  // as script and style bodies are.
  const TCase cases[] = {
      {"<p>a<div>b", kHtml5, u"<p>a</p><div>b</div>"},
      {"<table><tr><td>x", kHtml5, u"<table><tbody><tr><td>x</td></tr></tbody></table>"},
      {"<br/><img src='a&amp;b' alt=\"&quot;<>\">", kHtml5,
       u"<br><img src=\"a&amp;b\" alt=\"&quot;&lt;&gt;\">"},
      {"a&lt;&nbsp;&gt;<!--c-->", kHtml5, u"a&lt;&nbsp;&gt;<!--c-->"},
      {"<body><script>if (a<b && c) x()</script><style>p>a{}</style>", kHtml5,
       u"<script>if (a<b && c) x()</script><style>p>a{}</style>"},
      {"<svg viewbox='0 0 1 1'><foreignobject><p>x</p></foreignobject><a xlink:href=u></a></svg>", kHtml5,
       u"<svg viewBox=\"0 0 1 1\"><foreignObject><p>x</p></foreignObject><a xlink:href=\"u\"></a></svg>"},
      {"<body><template><td>x</td></template>", kHtml5, u"<template><td>x</td></template>"},
      {"<body><noscript><b>&amp;</b></noscript>", kHtml5, u"<noscript><b>&amp;</b></noscript>"},
      {"<body><noscript><b>&amp;</b></noscript>", kHtml5Scripting, u"<noscript><b>&amp;</b></noscript>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Html));
    const Ref<IHtmlElement> document = ParseHtmlUtf8(c.Html, c.Options);
    const Ref<IHtmlElement> body = document->Select(u"body")->GetItems(0);
    EXPECT_EQ(Base::Utf16ToUtf8(body->GetInnerMarkup()), Base::Utf16ToUtf8(c.Body));
    // The markup parses again to the same markup.
    const Ref<IHtmlElement> again = ParseHtml(u"<body>" + body->GetInnerMarkup(), c.Options);
    // The second parse needs the same options, since Scripting decides how noscript content is
    // read. The added "<body>" keeps a leading script, template or noscript from going into the
    // head.
    EXPECT_EQ(again->Select(u"body")->GetItems(0)->GetInnerMarkup(), body->GetInnerMarkup());
  }
  const Ref<IHtmlElement> document = ParseHtmlUtf8("<!DOCTYPE html><title>t</title>", kHtml5);
  // The html, head and body tags appear although the source wrote none of them, because the markup
  // comes from the tree and not from the source text.
  EXPECT_EQ(document->GetOuterMarkup(),
            u"<!DOCTYPE html><html><head><title>t</title></head><body></body></html>");
}

}  // namespace
