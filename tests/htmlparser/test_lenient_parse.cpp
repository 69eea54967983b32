// The lenient parse option: script bodies end where a browser ends them, and a text cut off inside markup
// gives every node before the cut. Checked through every parse entry, on the sample pages whole (where the
// default reading succeeds, both readings agree up to the first script or style body they end apart) and cut
// off at many points.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Blanks.h"
#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

using namespace HtmlTree;
using namespace std::string_literals;

namespace {

constexpr TParseOptions kLenient{.Lenient = true};

std::u16string ReadPage(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return Base::Utf8ToUtf16(bytes.str());
}

std::vector<std::filesystem::path> SamplePages() {
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_CORPUS_DIR))
    if (entry.path().extension() == ".html") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::string Narrow(std::u16string_view text) { return Base::Utf16ToUtf8(text); }

// The href of every A element, in document order.
std::vector<std::u16string> Links(const Ref<IHtmlElement>& document) {
  std::vector<std::u16string> links;
  for (const Ref<IHtmlElement>& a : document->Select(u"a")) links.push_back(a->GetAttribute(u"href"));
  return links;
}

// Every node in document order as one line: depth, name, position, source,
// own text and attributes; with `flags`, also whether it is closed and
// whether an end tag closed it (which later text decides).
struct TDump {
  std::vector<std::string> Lines;
  std::vector<std::u16string_view> Names;
};

TDump Dump(const Ref<IHtmlElement>& document, bool flags) {
  struct TVisitor final : TNodeVisitor {
    TVisitor(TDump& out, bool flags) : Out(out), Flags(flags) {}
    TDump& Out;
    bool Flags;
    bool Enter(const TNodeView& node, uint32_t depth) override {
      std::string line = std::to_string(depth) + ' ' + Narrow(node.Name()) + ' ' +
                         std::to_string(node.Position().Line) + ':' + std::to_string(node.Position().Col) +
                         " [" + Narrow(node.Source()) + "] [" + Narrow(node.Content()) + ']';
      for (const TAttribute& a : node.Attributes()) line += ' ' + Narrow(a.Key()) + '=' + Narrow(a.Value());
      if (Flags) line += std::string(node.IsClosed() ? " closed" : " open") + (node.HasEndTag() ? " +" : "");
      Out.Lines.push_back(std::move(line));
      Out.Names.push_back(node.Name());
      return true;
    }
    void Leave(const TNodeView&, uint32_t) override {}
  };
  TDump dump;
  TVisitor visitor{dump, flags};
  WalkTree(ViewOf(document.Get()), visitor);
  return dump;
}

// Whether `body` holds "</name" (ASCII case ignored, `upper` in upper case)
// followed by a blank, a form feed, "/" or ">": where a lenient body ends.
bool HoldsWholeEndTag(std::u16string_view body, std::u16string_view upper) {
  for (size_t i = 0; i + 2 + upper.size() < body.size(); ++i) {
    if (body[i] != u'<' || body[i + 1] != u'/') continue;
    if (!Base::EqualsUpperAscii(body.substr(i + 2, upper.size()), upper)) continue;
    const char16_t after = body[i + 2 + upper.size()];
    if (Base::IsHtmlWhitespace(after) || after == u'/' || after == u'>') return true;
  }
  return false;
}

}  // namespace

TEST(LenientParse, EveryEntryReadsAScriptAsABrowserDoes) {
  // One apostrophe in a script template hides, by the default rules, the end
  // tag and every link after it; a browser ends the script at its end tag.
  const std::u16string page =
      u"<script type=\"text/html\"><p>we'll <a href=/in>x</a></script>\n"
      u"<a href=/one>1</a> <a href=/two>2</a>";
  using TEntry = Ref<IHtmlElement> (*)(const std::u16string&, const TParseOptions&);
  const std::pair<const char*, TEntry> entries[] = {
      {"ParseHtml", [](const std::u16string& s, const TParseOptions& o) { return ParseHtml(s, o); }},
      {"ParseOwnedHtml",
       [](const std::u16string& s, const TParseOptions& o) { return ParseHtml(std::u16string(s), o); }},
      {"ParseHtmlUtf8", [](const std::u16string& s,
                           const TParseOptions& o) { return ParseHtmlUtf8(Base::Utf16ToUtf8(s), o); }},
  };
  for (const auto& [name, parse] : entries) {
    EXPECT_EQ(Links(parse(page, {})), std::vector<std::u16string>{}) << name;
    const Ref<IHtmlElement> lenient = parse(page, kLenient);
    EXPECT_EQ(Links(lenient), (std::vector<std::u16string>{u"/one", u"/two"})) << name;
    const Ref<IHtmlElementList> scripts = lenient->Select(u"script");
    ASSERT_EQ(scripts->GetCount(), 1) << name;
    EXPECT_TRUE(scripts->GetItems(0)->GetEndTag()) << name;
    EXPECT_EQ(scripts->GetItems(0)->GetChild(0)->GetOwnText(), u"<p>we'll <a href=/in>x</a>") << name;
    const Ref<IHtmlElement> two = lenient->Select(u"a")->GetItems(1);
    EXPECT_EQ(two->GetSourceLine(), 2) << name;
    EXPECT_EQ(two->GetSourceCol(), 20) << name;

    EXPECT_THROW(parse(u"<p>a <b", {}), Exception) << name;
    EXPECT_EQ(parse(u"<p>a <b", kLenient)->GetOuterMarkup(), u"<p>a ") << name;
  }
}

// A parse that ends the text early says where and why: a lenient parse at
// the dropped piece's "<", a parse without the option at the U+0000 that
// ends its text; nothing for a text read to its end.
TEST(LenientParse, SaysWhereItCutTheText) {
  using enum TTextCut::TReason;
  struct TRow {
    const char* Shows;
    std::u16string Source;
    std::optional<TTextCut> Lenient, Strict;
  };
  const std::u16string nul = u"ab\0<a href=x>"s;
  const TRow rows[] = {
      {"a stray quote hides every >", u"<a href=ok\"x>y</a><a href=b>", TTextCut{Unterminated, {1, 1}, 0},
       std::nullopt},
      {"after the links before it", u"<a href=/k>k</a>\n <a href=ok\"x>y</a>",
       TTextCut{Unterminated, {2, 2}, 18}, std::nullopt},
      {"a comment cut off", u"<p>a<!-- b", TTextCut{Unterminated, {1, 5}, 4}, std::nullopt},
      {"an end tag cut off", u"<p>a</p", TTextCut{Unterminated, {1, 5}, 4}, std::nullopt},
      {"a U+0000 in the text: read past, or the end", nul, std::nullopt, TTextCut{Nul, {1, 3}, 2}},
      {"a U+0000 after a non-ASCII character counts its bytes", u"\u00e9\0<b>"s, std::nullopt,
       TTextCut{Nul, {1, 2}, 2}},
      {"a whole text", u"<p>a</p><script>'</script>", std::nullopt, std::nullopt},
      {"an unterminated script body runs to the end, cutting nothing", u"<script>x", std::nullopt,
       std::nullopt},
  };
  for (const TRow& row : rows) {
    EXPECT_EQ(TextCut(*ParseHtml(row.Source, kLenient)), row.Lenient) << row.Shows;
    EXPECT_EQ(TextCut(*ParseHtmlUtf8(Base::Utf16ToUtf8(row.Source), kLenient)), row.Lenient) << row.Shows;
    if (row.Source.find(u'"') == std::u16string::npos && row.Source.find(u"</p") == std::u16string::npos &&
        row.Source.find(u"<!--") == std::u16string::npos) {
      EXPECT_EQ(TextCut(*ParseHtml(row.Source)), row.Strict) << row.Shows;
      EXPECT_EQ(TextCut(*ParseHtmlUtf8(Base::Utf16ToUtf8(row.Source))), row.Strict) << row.Shows;
    }
  }
}

// A lenient parse reads a U+0000 as U+FFFD wherever it stands, so the page
// goes on after it: in text, in an attribute value, in a comment, a script
// body and a tag's name.
TEST(LenientParse, ReadsAU0000AsTheReplacementCharacter) {
  const std::u16string page =
      u"a\0b<a href='/x\0y' title=t>l\0</a><!--\0--><script>s\0</script><i\0>i</i\0><a href=/after>z</a>"s;
  for (const Ref<IHtmlElement>& document :
       {ParseHtml(page, kLenient), ParseHtmlUtf8(Base::Utf16ToUtf8(page), kLenient)}) {
    EXPECT_EQ(Links(document), (std::vector<std::u16string>{u"/x\uFFFDy", u"/after"}));
    EXPECT_EQ(document->GetChild(0)->GetOwnText(), u"a\uFFFDb");
    EXPECT_EQ(document->Select(u"script")->GetItems(0)->GetChild(0)->GetOwnText(), u"s\uFFFD");
    EXPECT_EQ(TextCut(*document), std::nullopt);
  }
  EXPECT_EQ(Links(ParseHtml(page)), std::vector<std::u16string>{})
      << "without the option the text ends at it";
}

TEST(LenientParse, SamplePagesReadAlikeUpToTheFirstBodyThatEndsElsewhere) {
  const std::vector<std::filesystem::path> pages = SamplePages();
  ASSERT_FALSE(pages.empty());
  for (const std::filesystem::path& path : pages) {
    const std::u16string source = ReadPage(path);
    const Ref<IHtmlElement> lenient = ParseHtml(source, kLenient);
    // A lenient body ends at the first end tag of its element (no sample
    // page writes a script inside a commented-out script, where it would not).
    for (const std::u16string_view name : {u"SCRIPT", u"STYLE"}) {
      for (const Ref<IHtmlElement>& element : lenient->Select(name)) {
        for (int32_t i = 0; i < element->GetChildCount(); ++i) {
          const Ref<IHtmlElement> child = element->GetChild(i);
          if (child->GetNodeName() == u"#" + std::u16string(name)) {
            EXPECT_FALSE(HoldsWholeEndTag(child->GetOwnText(), name)) << path;
          }
        }
      }
    }

    Ref<IHtmlElement> strict;
    try {
      strict = ParseHtml(source);
    } catch (const Exception&) {
      continue;  // cut pages are checked below
    }
    // Every node before the first difference depends only on the text
    // before it, so it is made alike; the first difference is a body.
    const TDump a = Dump(strict, false);
    const TDump b = Dump(lenient, false);
    size_t same = 0;
    while (same < a.Lines.size() && same < b.Lines.size() && a.Lines[same] == b.Lines[same]) ++same;
    if (same == a.Lines.size() && same == b.Lines.size()) {
      EXPECT_EQ(Dump(strict, true).Lines, Dump(lenient, true).Lines) << path;
      continue;
    }
    ASSERT_LT(same, a.Lines.size()) << path;
    ASSERT_LT(same, b.Lines.size()) << path;
    EXPECT_TRUE(a.Names[same] == u"#SCRIPT" || a.Names[same] == u"#STYLE")
        << path << ": the readings part at\n  " << a.Lines[same] << "\n  " << b.Lines[same];
    EXPECT_EQ(a.Names[same], b.Names[same]) << path;
  }
}

TEST(LenientParse, CutPagesGiveTheLinksBeforeTheCut) {
  for (const std::filesystem::path& path : SamplePages()) {
    const std::u16string source = ReadPage(path);
    // The full page's links, with where each A tag ends.
    struct TLink {
      std::u16string Href;
      int32_t Line, Col;
      size_t TagEnd;
    };
    std::vector<size_t> lineStarts{0};
    for (size_t i = 0; i < source.size(); ++i)
      if (source[i] == u'\n') lineStarts.push_back(i + 1);
    std::vector<TLink> links;
    for (const Ref<IHtmlElement>& a : ParseHtml(source, kLenient)->Select(u"a")) {
      const size_t offset = lineStarts[static_cast<size_t>(a->GetSourceLine() - 1)] +
                            static_cast<size_t>(a->GetSourceCol() - 1);
      links.push_back({a->GetAttribute(u"href"), a->GetSourceLine(), a->GetSourceCol(),
                       offset + a->GetSourceText().size()});
    }
    ASSERT_FALSE(links.empty()) << path;

    // Nine cuts through the page, each also moved into the tag that follows it.
    std::vector<size_t> cuts;
    for (size_t k = 1; k <= 9; ++k) {
      const size_t cut = source.size() * k / 10;
      cuts.push_back(cut);
      const size_t tag = source.find(u'<', cut);
      if (tag != std::u16string::npos) cuts.push_back(std::min(source.size(), tag + 3));
    }
    for (const size_t cut : cuts) {
      const std::u16string_view text = std::u16string_view(source).substr(0, cut);
      Ref<IHtmlElement> document;
      ASSERT_NO_THROW(document = ParseHtml(text, kLenient)) << path << " cut at " << cut;
      std::vector<std::u16string> expected;
      std::vector<std::u16string> found;
      for (const TLink& link : links)
        if (link.TagEnd <= cut)
          expected.push_back(link.Href + u" " +
                             Base::Utf8ToUtf16(std::to_string(link.Line) + ":" + std::to_string(link.Col)));
      for (const Ref<IHtmlElement>& a : document->Select(u"a"))
        found.push_back(
            a->GetAttribute(u"href") + u" " +
            Base::Utf8ToUtf16(std::to_string(a->GetSourceLine()) + ":" + std::to_string(a->GetSourceCol())));
      EXPECT_EQ(found, expected) << path << " cut at " << cut;
    }
  }
}
