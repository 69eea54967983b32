// The values a link command reads (the window's reach and the lazy one), the
// srcset reading, and the links of one page after the rules or resolution.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Utf8.h"
#include "core/links/LinkValues.h"
#include "core/links/PageLinks.h"
#include "htmlparser/HtmlTree.h"

namespace {

using Quorvane::TLinkKind;
using Quorvane::TLinkReach;

const char16_t kLazyPage[] =
    u"<head><base href=\"/root/sub/\">"
    u"<link rel=\"Alternate StyleSheet\" href=\"/load.php?only=styles\">"
    u"<link rel=icon href=\"/favicon.ico\"><link rel=stylesheet href=\"/a.css\">"
    u"<script src=\"/load.php?only=scripts\"></script><script>inline()</script></head>"
    u"<body><img src=\"/s.gif\" data-src=\"/real.jpg\" alt=\"A\">"
    u"<picture><source srcset=\"/w1.webp 1x, /w2.webp 2x\"><img data-original=\"/o.png\"></picture>"
    u"<img srcset=\"/f(1).jpg 100w, /g.jpg, /h.jpg 2x (max-width: 10px, 5px)\">"
    u"<a href=\"page.html\">p</a><a href=\"#top\">t</a><a href=\"mailto:x@y.z\">m</a>"
    u"<a href=\"JavaScript:go()\">j</a><a href=\"data:text/plain,x\">d</a><a "
    u"href=\"http://[::1\">bad</a><a>none</a>"
    u"</body>";

// Every value of `kind` as "attribute=value", in order.
std::vector<std::string> Values(TLinkKind kind, TLinkReach reach) {
  HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(std::u16string_view(kLazyPage));
  std::vector<std::string> values;
  Quorvane::ForEachLinkValue(
      kind, reach, HtmlTree::ViewOf(document.Get()), [&](const Quorvane::TLinkValue& value) {
        values.push_back(Base::Utf16ToUtf8(value.Attribute) + "=" + Base::Utf16ToUtf8(value.Value) +
                         (value.NeedsRequiredText ? "" : " (any)"));
      });
  return values;
}

TEST(LinkValues, TheWindowsReachAndTheLazyOne) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Values(TLinkKind::Image, TLinkReach::Window), (V{"src=/s.gif", "src=", "src="}));
  EXPECT_EQ(Values(TLinkKind::Image, TLinkReach::Lazy),
            (V{"src=/s.gif", "data-src=/real.jpg", "srcset=/w1.webp", "srcset=/w2.webp", "src=",
               "data-original=/o.png", "src=", "srcset=/f(1).jpg", "srcset=/g.jpg", "srcset=/h.jpg"}));
  EXPECT_EQ(Values(TLinkKind::Script, TLinkReach::Window), (V{"src=/load.php?only=scripts", "src="}));
  EXPECT_EQ(Values(TLinkKind::Script, TLinkReach::Lazy), (V{"src=/load.php?only=scripts (any)", "src="}));
  EXPECT_EQ(Values(TLinkKind::Css, TLinkReach::Lazy),
            (V{"href=/load.php?only=styles (any)", "href=/favicon.ico", "href=/a.css (any)"}));
}

TEST(LinkValues, SrcsetCandidates) {
  struct TRow {
    std::u16string_view Srcset;
    std::vector<std::u16string_view> Addresses;
  };
  const TRow rows[] = {
      {u"a.jpg", {u"a.jpg"}},
      {u"  a.jpg 1x,b.jpg 2x  ", {u"a.jpg", u"b.jpg"}},
      {u"a.jpg,b.jpg", {u"a.jpg,b.jpg"}},  // no blank: one address holding a comma
      {u"a.jpg, b.jpg,, c.jpg,", {u"a.jpg", u"b.jpg", u"c.jpg"}},
      {u"a.jpg 1x (x, y), b.jpg", {u"a.jpg", u"b.jpg"}},
      {u"data:image/png;base64,AAA= 1x, c.png 2x", {u"data:image/png;base64,AAA=", u"c.png"}},
      {u" , ,", {}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(Base::Utf16ToUtf8(row.Srcset));
    EXPECT_EQ(Quorvane::SrcsetAddresses(row.Srcset), row.Addresses);
  }
}

// The links of the page: the window's rules join; resolution takes the
// page's <base href> (itself resolved against the fallback), drops script,
// mail, data and fragment values unless told to keep them, and counts what
// it cannot resolve.
TEST(LinkValues, LinksByTheRulesAndByResolution) {
  HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(std::u16string_view(kLazyPage));
  const HtmlTree::TNodeView root = HtmlTree::ViewOf(document.Get());
  auto links = [&](Quorvane::TPageLinkOptions options, std::size_t* unresolvable = nullptr) {
    std::vector<std::string> found;
    const Quorvane::TPageLinkCounts counts =
        Quorvane::ListPageLinks(root, options, {u"http://w.de/", "http://w.de/dir/"},
                                [&](std::u16string_view link, const Quorvane::TLinkValue&) {
                                  found.push_back(Base::Utf16ToUtf8(link));
                                });
    if (unresolvable) *unresolvable = counts.Unresolvable;
    return found;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(
      links({TLinkKind::Page, TLinkReach::Window, false, false}),
      (V{"http://w.de/page.html", "http://w.de/#top", "http://w.de/mailto:x@y.z",
         "http://w.de/JavaScript:go()", "http://w.de/data:text/plain,x", "http://[::1", "http://w.de/"}));
  std::size_t unresolvable = 0;
  EXPECT_EQ(links({TLinkKind::Page, TLinkReach::Window, true, false}, &unresolvable),
            (V{"http://w.de/root/sub/page.html"}));
  EXPECT_EQ(unresolvable, 1u);
  EXPECT_EQ(links({TLinkKind::Page, TLinkReach::Window, true, true}),
            (V{"http://w.de/root/sub/page.html", "http://w.de/root/sub/#top", "mailto:x@y.z",
               "javascript:go()", "data:text/plain,x"}));  // a scheme is lower-cased
  // The lazy style sheets, resolved: the required ".css" is waived only where rel says stylesheet.
  EXPECT_EQ(links({TLinkKind::Css, TLinkReach::Lazy, true, false}),
            (V{"http://w.de/load.php?only=styles", "http://w.de/a.css"}));
}

// The links of one small page resolved against http://w.de/dir/.
std::vector<std::string> ResolvedLinks(std::u16string_view page, TLinkKind kind, TLinkReach reach,
                                       bool keepSchemes = false) {
  HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(page);
  std::vector<std::string> found;
  Quorvane::ListPageLinks(HtmlTree::ViewOf(document.Get()), {kind, reach, true, keepSchemes},
                          {u"", "http://w.de/dir/"},
                          [&](std::u16string_view link, const Quorvane::TLinkValue&) {
                            found.push_back(Base::Utf16ToUtf8(link));
                          });
  return found;
}

// Resolution reads a value without its TAB, LF and CR, and so must the test
// that drops script, mail, data and fragment values: "java<TAB>script:" is
// "javascript:".
TEST(LinkValues, DroppedSchemesAreJudgedAsTheValueIsResolved) {
  const std::u16string_view values[] = {u"java&#9;script:alert(1)",
                                        u"java&#10;script:alert(1)",
                                        u"&#13;javascript:alert(1)",
                                        u" j&#9;a&#10;v&#13;a&#9;s&#9;c&#9;r&#9;i&#9;p&#9;t&#9;:x",
                                        u"mai&#10;lto:me@x.de",
                                        u"da&#9;ta:text/html,x",
                                        u"&#9;#top",
                                        u"&#1;&#10;#top"};
  for (std::u16string_view value : values) {
    const std::u16string page = u"<a href=\"" + std::u16string(value) + u"\">x</a>";
    SCOPED_TRACE(Base::Utf16ToUtf8(value));
    EXPECT_EQ(ResolvedLinks(page, TLinkKind::Page, TLinkReach::Window), std::vector<std::string>{});
    EXPECT_EQ(ResolvedLinks(page, TLinkKind::Page, TLinkReach::Window, true).size(), 1u);
  }
}

// A value only the lazy reach reads, empty or blank, would name the page
// itself: it gives nothing. The window's own values stay as the window reads them.
TEST(LinkValues, EmptyLazyValuesGiveNothing) {
  struct TRow {
    TLinkKind Kind;
    std::u16string_view Page;
    std::vector<std::string> Values;  // the lazy reach's, as Values() writes them
  };
  using V = std::vector<std::string>;
  const TRow rows[] = {
      {TLinkKind::Css,
       u"<link rel=stylesheet><link rel=stylesheet href=\"\"><link rel=stylesheet href=\" \">",
       {}},
      {TLinkKind::Css, u"<link rel=icon>", {"href="}},  // the window's value: the address text follows
      {TLinkKind::Image,
       u"<img src=/a.png data-src=\"\" data-original=\" &#10;\" srcset=\" , \">",
       {"src=/a.png"}},
      {TLinkKind::Image, u"<picture><source srcset=\"\" data-src=\"\"></picture>", {}},
      {TLinkKind::Script, u"<script src=\"\"></script><script src=\"&#9;\"></script>", {}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(Base::Utf16ToUtf8(row.Page));
    HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(row.Page);
    V values;
    Quorvane::ForEachLinkValue(
        row.Kind, TLinkReach::Lazy, HtmlTree::ViewOf(document.Get()), [&](const Quorvane::TLinkValue& value) {
          values.push_back(Base::Utf16ToUtf8(value.Attribute) + "=" + Base::Utf16ToUtf8(value.Value));
        });
    EXPECT_EQ(values, row.Values);
    const V resolved = ResolvedLinks(row.Page, row.Kind, TLinkReach::Lazy);
    for (const std::string& link : resolved) EXPECT_NE(link, "http://w.de/dir/");
  }
}

// The kind all: each element and attribute that holds links, as PATH=VALUE;
// absent and blank values give nothing, a candidate list its candidates, a
// refresh its address only on <meta http-equiv=refresh>.
TEST(LinkValues, AllReadsEveryElementAndAttributeThatHoldsLinks) {
  struct TRow {
    std::u16string_view Page;
    std::vector<std::string> Values;
  };
  const TRow rows[] = {
      {u"<a href=/a>x</a><area href=/ar><link rel=next href=/l>",
       {"A@/href=/a", "AREA@/href=/ar", "LINK@/href=/l"}},
      {u"<img src=/i srcset=\"/i2 2x, /i3 3x\"><picture><source src=/s srcset=/s1></picture>",
       {"IMG@/src=/i", "IMG@/srcset=/i2", "IMG@/srcset=/i3", "SOURCE@/src=/s", "SOURCE@/srcset=/s1"}},
      {u"<script src=/j></script><iframe src=/if></iframe><frame src=/fr><embed src=/e>",
       {"SCRIPT@/src=/j", "IFRAME@/src=/if", "FRAME@/src=/fr", "EMBED@/src=/e"}},
      {u"<object data=/o></object><video src=/v poster=/p></video><audio src=/au></audio>",
       {"OBJECT@/data=/o", "VIDEO@/src=/v", "VIDEO@/poster=/p", "AUDIO@/src=/au"}},
      {u"<form action=/f><button formaction=/b></button><input formaction=/in></form>",
       {"FORM@/action=/f", "BUTTON@/formaction=/b", "INPUT@/formaction=/in"}},
      {u"<blockquote cite=/bq></blockquote><q cite=/q></q><del cite=/d></del><ins cite=/n></ins>",
       {"BLOCKQUOTE@/cite=/bq", "Q@/cite=/q", "DEL@/cite=/d", "INS@/cite=/n"}},
      {u"<base href=\"/base/\"><meta http-equiv=Refresh content=\"5; URL='/next'\">"
       u"<meta name=refresh content=\"0; url=/not\"><meta http-equiv=refresh content=7>",
       {"BASE@/href=/base/", "META@/content=/next"}},
      {u"<a>none</a><a href=\"\"></a><a href=\" &#9;\"></a><img srcset=\" , \"><div src=/x cite=/y>", {}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(Base::Utf16ToUtf8(row.Page));
    HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(row.Page);
    std::vector<std::string> values;
    Quorvane::ForEachLinkValue(
        TLinkKind::All, TLinkReach::Window, HtmlTree::ViewOf(document.Get()),
        [&](const Quorvane::TLinkValue& value) {
          values.push_back(Base::Utf16ToUtf8(value.Row->Path) + "=" + Base::Utf16ToUtf8(value.Value));
        });
    EXPECT_EQ(values, row.Values);
  }
}

// A refresh's content as browsers read it: the time, a separator, an
// optional url= and an optional quote.
TEST(LinkValues, RefreshAddress) {
  struct TRow {
    std::u16string_view Content;
    std::optional<std::u16string_view> Address;
  };
  const TRow rows[] = {
      {u"0;url=/a", u"/a"},
      {u"  3.5 , URL = \"/b c\" tail", u"/b c"},
      {u"1; /plain", u"/plain"},
      {u"1 url='/q", u"/q"},
      {u"1;urn:x", u"urn:x"},  // no "url=": the rest as it is
      {u"1;ur", u"ur"},
      {u".5;url=/dot", u"/dot"},
      {u"5", std::nullopt},
      {u"5; ", std::nullopt},
      {u"x; url=/no", std::nullopt},
      {u"5x; url=/no", std::nullopt},
      {u"", std::nullopt},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(Base::Utf16ToUtf8(row.Content));
    EXPECT_EQ(Quorvane::RefreshAddress(row.Content), row.Address);
  }
}

// all lists values as written, with no join, repair or removal; resolved
// with Resolve, the page's <base href> counting.
TEST(LinkValues, AllTakesValuesAsWrittenOrResolved) {
  const std::u16string_view page =
      u"<base href=\"/b/\"><a href=\"x.com//y\">1</a><a href=\"javascript:void(0)\">2</a><iframe "
      u"src=f></iframe>";
  HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(page);
  const auto links = [&](bool resolve) {
    std::vector<std::string> found;
    Quorvane::ListPageLinks(HtmlTree::ViewOf(document.Get()), {TLinkKind::All, TLinkReach::Window, resolve},
                            {u"http://w.com/", "http://w.com/dir/"},
                            [&](std::u16string_view link, const Quorvane::TLinkValue&) {
                              found.push_back(Base::Utf16ToUtf8(link));
                            });
    return found;
  };
  EXPECT_EQ(links(false), (std::vector<std::string>{"/b/", "x.com//y", "javascript:void(0)", "f"}));
  EXPECT_EQ(links(true),
            (std::vector<std::string>{"http://w.com/b/", "http://w.com/b/x.com//y", "http://w.com/b/f"}));
}

}  // namespace
