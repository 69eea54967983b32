// The link rules: join, slash repairs, removals and required texts as pure
// text operations; the link box's lines and duplicate test; and the whole
// procedure over small HTML texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "core/links/LinkCommand.h"
#include "core/links/LinkRules.h"
#include "htmlparser/HtmlTree.h"

namespace {

using Quorvane::TLinkKind;
using Quorvane::TLinkList;
using Lines = std::vector<std::u16string>;

// Expected lines are written as std::string literals, so results are brought to UTF-8 before they
// are compared.
std::string Utf8(std::u16string_view text) { return Base::Utf16ToUtf8(text); }

// Converts line by line, keeping order and empty lines, so comparing the result also checks the
// sequence and the number of lines.
std::vector<std::string> Utf8(const Lines& lines) {
  std::vector<std::string> out;
  for (const std::u16string& line : lines) out.push_back(Utf8(line));
  return out;
}

// The link box's lines after the command of `kind`.
Lines LinkBoxLines(TLinkKind kind, std::u16string_view source, std::u16string_view address) {
  // The lines are taken out of the list that ExtractLinks returns, so a test sees just the final
  // text, after rules, required texts and duplicate test.
  return Quorvane::ExtractLinks(kind, source, address).TakeLines();
}

// Names match by exact case, and an unknown or empty name gives nullopt instead of falling back to
// some default command.
TEST(LinkKindFromName, KnowsTheFourCommandsOnly) {
  EXPECT_EQ(Quorvane::LinkKindFromName("page"), TLinkKind::Page);
  EXPECT_EQ(Quorvane::LinkKindFromName("image"), TLinkKind::Image);
  EXPECT_EQ(Quorvane::LinkKindFromName("script"), TLinkKind::Script);
  EXPECT_EQ(Quorvane::LinkKindFromName("css"), TLinkKind::Css);
  EXPECT_EQ(Quorvane::LinkKindFromName("Page"), std::nullopt);
  EXPECT_EQ(Quorvane::LinkKindFromName(""), std::nullopt);
}

// The rule table below gets its parameters from LinkParams too, so a wrong selector or attribute
// is easier to find here than in the whole procedure.
TEST(LinkParams, SelectorAndAttributePerCommand) {
  struct Row {
    TLinkKind Kind;
    std::u16string_view Selector, Attribute;
  };
  const Row rows[] = {{TLinkKind::Page, u"a", u"href"},
                      {TLinkKind::Image, u"img", u"src"},
                      {TLinkKind::Script, u"script", u"src"},
                      {TLinkKind::Css, u"link", u"href"}};
  for (const Row& row : rows) {
    const Quorvane::TLinkParams& params = Quorvane::LinkParams(row.Kind);
    EXPECT_EQ(params.Selector, row.Selector);
    EXPECT_EQ(params.Attribute, row.Attribute);
  }
}

// One value through one command: what it becomes and whether it is listed.
struct RuleRow {
  const char* Name;
  TLinkKind Kind;
  // The text put in front of a joined value. It is used exactly as given: no slash is added, no
  // file name cut off and no blank trimmed.
  std::u16string_view Address;
  std::u16string_view Value;
  // Compared for skipped rows as well, since the rules produce a link before the required text is
  // looked for.
  std::u16string_view Expected;
  bool Listed;
};

constexpr std::u16string_view kDe = u"http://www.example.de/";  // an ending without a repair

const RuleRow kRuleRows[] = {
    // Join rule A.
    {"A: capitals HTTP are joined", TLinkKind::Page, kDe, u"HTTP://b.de/x",
     u"http://www.example.de/HTTP://b.de/x", true},
    {"A: // is joined", TLinkKind::Page, kDe, u"//b.de/x", u"http://www.example.de///b.de/x", true},
    {"A: # is joined", TLinkKind::Page, kDe, u"#top", u"http://www.example.de/#top", true},
    {"A: ? is joined", TLinkKind::Page, kDe, u"?q=1", u"http://www.example.de/?q=1", true},
    {"A: relative path is joined", TLinkKind::Image, kDe, u"img/a.png", u"http://www.example.de/img/a.png",
     true},
    {"A: relative value beginning with http is not joined", TLinkKind::Page, kDe, u"httpdocs/a.html",
     u"httpdocs/a.html", true},
    {"A: https address kept", TLinkKind::Page, kDe, u"https://b.de/", u"https://b.de/", true},
    {"A: shorter than four characters is joined", TLinkKind::Page, kDe, u"htt", u"http://www.example.de/htt",
     true},
    {"A: .com/ inside does not keep it", TLinkKind::Page, kDe, u"//cdn.example.com/x",
     u"http://www.example.de///cdn.example.com/x", true},
    {"A: empty value gives the address", TLinkKind::Page, kDe, u"", kDe, true},
    {"A: empty address gives the value", TLinkKind::Page, u"", u"a.html", u"a.html", true},
    {"join is concatenation without a slash", TLinkKind::Page, u"http://www.example.de", u"a.html",
     u"http://www.example.dea.html", true},
    {"address ending in a file name keeps it", TLinkKind::Page, u"http://www.example.de/dir/index.html",
     u"page2.html", u"http://www.example.de/dir/index.htmlpage2.html", true},
    {"address is not trimmed", TLinkKind::Page, u" http://x.de/ ", u"a", u" http://x.de/ a", true},

    // Join rule B.
    {"B: .com/ inside keeps it", TLinkKind::Script, kDe, u"//cdn.example.com/lib.js",
     u"//cdn.example.com/lib.js", true},
    {"B: .net/ inside keeps it", TLinkKind::Script, kDe, u"//cdn.example.net/lib.js",
     u"//cdn.example.net/lib.js", true},
    {"B: .cn/ inside keeps it", TLinkKind::Script, kDe, u"/static/x.cn/a.js", u"/static/x.cn/a.js", true},
    {"B: .org/ is joined", TLinkKind::Script, kDe, u"//cdn.example.org/lib.js",
     u"http://www.example.de///cdn.example.org/lib.js", true},
    {"B: .COM/ in capitals is joined", TLinkKind::Script, kDe, u"//CDN.EXAMPLE.COM/lib.js",
     u"http://www.example.de///CDN.EXAMPLE.COM/lib.js", true},
    {"B: http value kept", TLinkKind::Script, kDe, u"http://b.de/a.js", u"http://b.de/a.js", true},

    // Slash repairs.
    {".com// at the seam", TLinkKind::Page, u"http://www.example.com/", u"/a.html",
     u"http://www.example.com/a.html", true},
    {".net// at the seam", TLinkKind::Image, u"http://example.net/", u"/a.png", u"http://example.net/a.png",
     true},
    {".cn// at the seam", TLinkKind::Script, u"http://example.cn/", u"/a.js", u"http://example.cn/a.js",
     true},
    {".org// at the seam", TLinkKind::Css, u"http://example.org/", u"/a.css", u"http://example.org/a.css",
     true},
    {".cc// at the seam", TLinkKind::Page, u"http://example.cc/", u"/a", u"http://example.cc/a", true},
    {".info// for page links", TLinkKind::Page, u"http://example.info/", u"/a", u"http://example.info/a",
     true},
    {".info// for image links", TLinkKind::Image, u"http://example.info/", u"/a.png",
     u"http://example.info/a.png", true},
    {".info// left for scripts", TLinkKind::Script, u"http://example.info/", u"/a.js",
     u"http://example.info//a.js", true},
    {".info// left for style sheets", TLinkKind::Css, u"http://example.info/", u"/a.css",
     u"http://example.info//a.css", true},
    {".de// left", TLinkKind::Page, kDe, u"/a.html", u"http://www.example.de//a.html", true},
    {"three slashes leave .com//", TLinkKind::Page, u"http://www.example.com/", u"//cdn.x/a",
     u"http://www.example.com//cdn.x/a", true},
    {"four slashes leave three: the repair's own text is not searched again", TLinkKind::Page, kDe,
     u"http://a.com////x", u"http://a.com///x", true},
    {".com// inside an http value", TLinkKind::Page, kDe, u"http://a.com/x.com//y", u"http://a.com/x.com/y",
     true},
    {"every .com// repaired", TLinkKind::Image, kDe, u"http://a.com//b.com//c", u"http://a.com/b.com/c",
     true},
    {".COM// in capitals left", TLinkKind::Page, kDe, u"http://A.COM//x", u"http://A.COM//x", true},

    // Removals.
    {"javascript:void(0) leaves the address", TLinkKind::Page, kDe, u"javascript:void(0)", kDe, true},
    {"javascript: prefix removed", TLinkKind::Page, kDe, u"javascript:alert(1)",
     u"http://www.example.de/alert(1)", true},
    {"javascript:void(0); leaves the semicolon", TLinkKind::Page, kDe, u"javascript:void(0);",
     u"http://www.example.de/;", true},
    {"JavaScript: in capitals kept", TLinkKind::Page, kDe, u"JavaScript:void(0)",
     u"http://www.example.de/JavaScript:void(0)", true},
    {"removal is one pass", TLinkKind::Page, kDe, u"javajavascript:script:x",
     u"http://www.example.de/javascript:x", true},
    {"removals come after the repairs", TLinkKind::Page, kDe, u"http://a.comjavascript://x",
     u"http://a.com//x", true},
    {"no removals for images", TLinkKind::Image, kDe, u"javascript:void(0)",
     u"http://www.example.de/javascript:void(0)", true},

    // Required texts.
    {"script .js listed", TLinkKind::Script, kDe, u"a.js", u"http://www.example.de/a.js", true},
    {"script json contains .js", TLinkKind::Script, kDe, u"data.json", u"http://www.example.de/data.json",
     true},
    {"script jsp contains .js", TLinkKind::Script, kDe, u"page.jsp", u"http://www.example.de/page.jsp", true},
    {"script .JS in capitals skipped", TLinkKind::Script, kDe, u"A.JS", u"http://www.example.de/A.JS", false},
    {"inline script: address without .js", TLinkKind::Script, kDe, u"", kDe, false},
    {"inline script: address with .js", TLinkKind::Script, u"http://x.de/app.js?", u"",
     u"http://x.de/app.js?", true},
    {"css .css listed", TLinkKind::Css, kDe, u"a.css?v=1", u"http://www.example.de/a.css?v=1", true},
    {"css .CSS in capitals skipped", TLinkKind::Css, kDe, u"a.CSS", u"http://www.example.de/a.CSS", false},
    {"css without .css skipped", TLinkKind::Css, kDe, u"favicon.ico", u"http://www.example.de/favicon.ico",
     false},
    {"page has no condition", TLinkKind::Page, kDe, u"a.CSS", u"http://www.example.de/a.CSS", true},
};

// Runs each row through the rules and then through the required text test, with the parameters of
// the row's own command. The row's name is traced, since the assertions themselves don't say which
// row failed.
TEST(LinkRules, JoinRepairRemoveAndRequire) {
  for (const RuleRow& row : kRuleRows) {
    SCOPED_TRACE(row.Name);
    const Quorvane::TLinkParams& params = Quorvane::LinkParams(row.Kind);
    const std::u16string link = Quorvane::ApplyLinkRules(params, row.Value, row.Address);
    EXPECT_EQ(Utf8(link), Utf8(row.Expected));
    // Takes the link just built, so what the address contributes can satisfy the condition.
    EXPECT_EQ(Quorvane::HasRequiredText(params, link), row.Listed);
  }
}

// The duplicate test folds letter case fully (the folding itself is checked
// row by row in test_case_fold.cpp).
TEST(LinkList, DuplicateTestFoldsCaseFully) {
  // Full folding turns "ß" into "ss", so equal lines may differ in length. A shortcut that rejects
  // texts of unequal length before folding would break this test.
  TLinkList box;
  box.AppendUnlessListed(u"http://x/STRASSE/K");
  EXPECT_TRUE(box.Contains(u"HTTP://X/straße/k"));
  EXPECT_FALSE(box.Contains(u"http://x/strasse/é"));
}

// Of the eight values offered, four are kept: the two addresses, "Straße" and the empty line.
// Folding serves the comparison alone; the stored line keeps the spelling in which it first came.
TEST(LinkList, ListsEachLineOnceInTheFirstFormMet) {
  TLinkList box;
  EXPECT_TRUE(box.AppendUnlessListed(u"http://A.com/X"));
  EXPECT_FALSE(box.AppendUnlessListed(u"http://a.com/x"));
  EXPECT_FALSE(box.AppendUnlessListed(u"HTTP://A.COM/X"));
  EXPECT_TRUE(box.AppendUnlessListed(u"http://a.com/y"));
  EXPECT_TRUE(box.AppendUnlessListed(u"Straße"));
  EXPECT_FALSE(box.AppendUnlessListed(u"STRASSE"));
  // An empty value is an ordinary line: it is listed once, and a second one is a duplicate.
  EXPECT_TRUE(box.AppendUnlessListed(u""));
  EXPECT_FALSE(box.AppendUnlessListed(u""));
  EXPECT_EQ(box.Count(), 4u);
  EXPECT_TRUE(box.Contains(u"STRAßE"));
  // Whole lines are compared, so the beginning of a listed line does not count as listed.
  EXPECT_FALSE(box.Contains(u"http://a.com"));

  EXPECT_EQ(Utf8(box.TakeLines()),
            (std::vector<std::string>{"http://A.com/X", "http://a.com/y", "Straße", ""}));
  // Taking the lines also clears what the duplicate test remembers; otherwise a reused list would
  // refuse values it no longer holds.
  EXPECT_EQ(box.Count(), 0u);
  EXPECT_FALSE(box.Contains(u"straße"));
}

// Every ASCII letter at every place of the text (the duplicate test reads
// several units at a time), and the units next to the letters, which are no
// letters: "@" and "`", "[" and "{" differ.
TEST(LinkList, EveryLetterAtEveryPlaceFoldsAndNothingElse) {
  // "@" and "[" are the units just before "A" and just after "Z". They differ from "`" and "{"
  // only in the bit 0x20, the same bit that separates capitals from small letters, so folding that
  // sets this bit without a range check would wrongly equate them.
  const std::u16string upper = u"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[";
  // Four shifts carry each letter through each position of a group of four units: "A" stands at
  // index 1, 2, 3 and 4 in turn.
  for (size_t shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    const std::u16string prefix(shift, u'x');
    // A new list per shift, so a line from an earlier round cannot answer for this one.
    TLinkList box;
    EXPECT_TRUE(box.AppendUnlessListed(prefix + upper));
    EXPECT_TRUE(box.Contains(prefix + u"@abcdefghijklmnopqrstuvwxyz["));
    EXPECT_FALSE(box.Contains(prefix + u"`abcdefghijklmnopqrstuvwxyz["));
    EXPECT_FALSE(box.Contains(prefix + u"@abcdefghijklmnopqrstuvwxyz{"));
    // Just the last letter differs in case here, which catches folding that stops short of the end
    // of the text.
    EXPECT_FALSE(box.AppendUnlessListed(prefix + u"@ABCDEFGHIJKLMNOPQRSTUVWXYz["));
  }
}

TEST(LinkList, LineBreaksCutAValueIntoLines) {
  struct Row {
    const char* Name;
    std::u16string_view Value;
    // Within Row this name is the member, not the alias Lines declared above; it holds UTF-8 so
    // that it can be compared with the converted result.
    std::vector<std::string> Lines;
  };
  // CR LF counts as one break, but LF CR as two, which puts an empty line between. In
  // "abcdefg\nhijklmn\r\nopq" the CR is at index 15 and the LF at 16, so the pair straddles two
  // groups of four and must still cut once. The literals with \x0C are split because a hex escape
  // would otherwise swallow the letters "cdef" after it.
  const Row rows[] = {
      {"CR LF", u"a\r\nb", {"a", "b"}},
      {"LF", u"a\nb", {"a", "b"}},
      {"CR", u"a\rb", {"a", "b"}},
      {"mixed", u"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"LF CR is two breaks", u"a\n\rb", {"a", "", "b"}},
      {"trailing break leaves an empty line", u"a\r\n", {"a", ""}},
      {"only a break", u"\n", {"", ""}},
      {"no break", u"abc", {"abc"}},
      {"breaks among the units read four at a time",
       u"abcdefg\nhijklmn\r\nopq",
       {"abcdefg", "hijklmn", "opq"}},
      {"TAB, VT and FF break nothing",
       u"a\tb\x0B\x0C"
       u"cdefgh\x0E",
       {"a\tb\x0B\x0C"
        "cdefgh\x0E"}},
      {"a break beside units outside ASCII",
       u"\u00E9\u00E9\u00E9\n\u00E9\u00E9\u00E9\u00E9",
       {"\u00E9\u00E9\u00E9", "\u00E9\u00E9\u00E9\u00E9"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TLinkList box;
    EXPECT_TRUE(box.AppendUnlessListed(row.Value));
    // Count gives lines, not calls: one append of "\n" yields two, both empty, so pieces of one
    // value are not tested against each other.
    EXPECT_EQ(box.Count(), row.Lines.size());
    EXPECT_EQ(Utf8(box.TakeLines()), row.Lines);
  }
}

TEST(LinkList, AValueWithALineBreakIsAlwaysAppendedAndItsPiecesCount) {
  TLinkList box;
  box.AppendUnlessListed(u"http://x.de/a");
  // The value is compared whole, with its break, and no stored line contains a break.
  EXPECT_FALSE(box.Contains(u"http://x.de/a\nb"));
  // It equals no single line, so it is appended although its first piece is listed.
  EXPECT_TRUE(box.AppendUnlessListed(u"http://x.de/a\nB"));
  // Even the identical value is added again, both pieces included.
  EXPECT_TRUE(box.AppendUnlessListed(u"http://x.de/a\nB"));
  // Its pieces are lines that later values are compared with.
  EXPECT_FALSE(box.AppendUnlessListed(u"b"));
  // One line from the first append and two from each of the values with a break; the "b" was
  // refused because "B" is listed.
  EXPECT_EQ(box.Count(), 5u);
  EXPECT_EQ(Utf8(box.TakeLines()),
            (std::vector<std::string>{"http://x.de/a", "http://x.de/a", "B", "http://x.de/a", "B"}));
}

// The whole procedure. These run through ParseHtml and Select.
TEST(ExtractLinks, EmptySourceGivesNoLines) {
  // Without elements there is nothing to fall back to the address, so even page links stay empty.
  for (TLinkKind kind : {TLinkKind::Page, TLinkKind::Image, TLinkKind::Script, TLinkKind::Css})
    EXPECT_TRUE(LinkBoxLines(kind, u"", u"http://x.de/").empty());
}

TEST(ExtractLinks, EachCommandOnOnePage) {
  const std::u16string_view page =
      u"<html><head>\n"
      u"<LINK REL=stylesheet HREF=\"/main.css\">\n"
      u"<link rel=icon href=\"/favicon.ico\">\n"
      u"<link rel=stylesheet href='https://cdn.example.net//x.CSS'>\n"
      u"<script src=\"//cdn.example.com/lib.js\"></script>\n"
      u"<script>var a = '<a href=\"not-a-link\">';</script>\n"
      u"<script src=\"app.json\"></script><script src=\"B.JS\"></script>\n"
      // "js" and "css" outside the file name's ending are not enough.
      u"<script src=\"/js/loader\"></script><link rel=stylesheet href=\"/css/site\">\n"
      u"</head><body>\n"
      u"<a href=\"/one\">1</a><A HREF=\"/ONE\">again</A>\n"
      u"<a href=\"javascript:void(0)\">x</a><a>no href</a>\n"
      u"<a href=\"?a=1&amp;b=2\">q</a>\n"
      u"<a href=\"http://b.cc//p\">p</a>\n"
      u"<img src=\"/logo.png\"><IMG SRC=\"/LOGO.PNG\"><img alt=none>\n"
      u"</body></html>\n";
  const std::u16string_view address = u"http://www.example.com/";
  // "/ONE" is a duplicate of "/one". The void link and the "a" without href both come down to the
  // bare address, which is listed once. "&amp;" arrives decoded, and the "a" inside the script's
  // string is text, not an element.
  EXPECT_EQ(Utf8(LinkBoxLines(TLinkKind::Page, page, address)),
            (std::vector<std::string>{"http://www.example.com/one", "http://www.example.com/",
                                      "http://www.example.com/?a=1&b=2", "http://b.cc/p"}));
  // The image without src gives the address, as images have no required text.
  EXPECT_EQ(Utf8(LinkBoxLines(TLinkKind::Image, page, address)),
            (std::vector<std::string>{"http://www.example.com/logo.png", "http://www.example.com/"}));
  // "//cdn.example.com/lib.js" is kept unjoined because it holds ".com/". The inline script gives
  // the address, which lacks ".js"; "B.JS" and "/js/loader" fail the same test.
  EXPECT_EQ(Utf8(LinkBoxLines(TLinkKind::Script, page, address)),
            (std::vector<std::string>{"//cdn.example.com/lib.js", "http://www.example.com/app.json"}));
  // The icon, "x.CSS" and "/css/site" all lack ".css" in small letters.
  EXPECT_EQ(Utf8(LinkBoxLines(TLinkKind::Css, page, address)),
            (std::vector<std::string>{"http://www.example.com/main.css"}));
}

// A missing attribute and an empty one are treated alike, so the three elements give the same line
// and the duplicate test leaves one.
TEST(ExtractLinks, ElementWithoutTheAttributeGivesTheAddress) {
  EXPECT_EQ(Utf8(LinkBoxLines(TLinkKind::Page, u"<a>x</a><a name=b></a><a href=\"\">y</a>", u"http://x.de/")),
            (std::vector<std::string>{"http://x.de/"}));
  // Inline scripts list the address only when it holds ".js".
  EXPECT_TRUE(LinkBoxLines(TLinkKind::Script, u"<script>f()</script>", u"http://x.de/").empty());
  EXPECT_EQ(Utf8(LinkBoxLines(TLinkKind::Script, u"<script>f()</script>", u"http://x.de/a.js")),
            (std::vector<std::string>{"http://x.de/a.js"}));
}

TEST(ExtractLinks, ValuesWithLineBreaksBecomeSeveralLines) {
  // The breaks are written as character references, which the parser decodes, so they reach the
  // list as real CR and LF.
  const std::u16string_view page =
      u"<a href=\"http://x.de/a\">1</a>"
      u"<a href=\"http://x.de/a&#13;&#10;http://x.de/B\">2</a>"
      u"<a href=\"http://x.de/b\">3</a>"
      u"<a href=\"http://x.de/c&#10;http://x.de/d&#13;http://x.de/e\">4</a>";
  EXPECT_EQ(Utf8(LinkBoxLines(TLinkKind::Page, page, u"")),
            (std::vector<std::string>{"http://x.de/a", "http://x.de/a", "http://x.de/B", "http://x.de/c",
                                      "http://x.de/d", "http://x.de/e"}));
}

TEST(ExtractLinks, DeepNestingAndManyLinks) {
  // Every "a" left open, so each one nests inside the one before.
  constexpr int kDepth = 200000;
  std::u16string page;
  // Numbers run from 0 to 99999 twice, so the second half of the links consists of duplicates and
  // the list must test them against 100000 stored lines.
  for (int i = 0; i < kDepth; ++i)
    page += u"<a href=\"/p" + Base::Utf8ToUtf16(std::to_string(i % (kDepth / 2))) + u"\">";
  // The address has no final slash because each value brings its own.
  const Lines lines = LinkBoxLines(TLinkKind::Page, page, u"http://x.de");
  // Must stop the test on failure: front() and back() below are undefined on an empty vector.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kDepth / 2));
  EXPECT_EQ(Utf8(lines.front()), "http://x.de/p0");
  // The last new line comes from i = 99999; later links repeat earlier ones and add nothing.
  EXPECT_EQ(Utf8(lines.back()), "http://x.de/p99999");
}

TEST(ExtractLinks, ParseErrorPropagates) {
  // The text ends inside the second tag. The exception passes through ExtractLinks, and the
  // complete first link is not returned as a partial result.
  EXPECT_THROW(LinkBoxLines(TLinkKind::Page, u"<a href=\"x\">ok</a>\n<a href=\"y\"", u""),
               HtmlTree::Exception);
}

}  // namespace
