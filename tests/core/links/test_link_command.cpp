// The link command piece by piece lists what one parse of the whole text
// lists, and fails with the same message, whatever the length of the pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/links/LinkCommand.h"
#include "htmlparser/HtmlError.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneTest {
namespace {

using Quorvane::TLinkKind;

constexpr std::u16string_view kAddress = u"http://h.com/";
constexpr TLinkKind kKinds[] = {TLinkKind::Page, TLinkKind::Image, TLinkKind::Script, TLinkKind::Css};
// Piece lengths from a few units (a cut in nearly every token) to more than a page.
constexpr std::size_t kPieceLengths[] = {16, 37, 100, 1000, 4096, 1 << 20};

// What a command gives: its lines, or the message it failed with.
struct TOutcome {
  std::vector<std::u16string> Lines;
  std::u16string Error;
  friend bool operator==(const TOutcome&, const TOutcome&) = default;
};

TOutcome InPieces(TLinkKind kind, std::u16string_view source, std::size_t pieceLength) {
  try {
    Quorvane::TLinkCommandOptions options;
    options.PieceLength = pieceLength;
    return {Quorvane::ExtractLinks(kind, source, kAddress, options).TakeLines(), {}};
  } catch (const HtmlTree::Exception& e) {
    return {{}, e.Message()};
  }
}

// A piece as long as any text: the whole text parsed once.
TOutcome Whole(TLinkKind kind, std::u16string_view source) {
  return InPieces(kind, source, std::numeric_limits<std::size_t>::max());
}

void ExpectSameAsWhole(std::u16string_view source) {
  for (TLinkKind kind : kKinds) {
    const TOutcome whole = Whole(kind, source);
    for (std::size_t length : kPieceLengths) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", pieces of " << length);
      const TOutcome pieces = InPieces(kind, source, length);
      EXPECT_EQ(pieces.Error, whole.Error);
      EXPECT_EQ(pieces.Lines, whole.Lines);
    }
  }
}

TEST(ExtractLinksInPieces, SamplePagesOneAfterTheOtherListAsTheWholeDoes) {
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_CORPUS_DIR))
    if (entry.path().extension() == ".html") names.push_back(entry.path());
  std::sort(names.begin(), names.end());
  std::u16string pages;
  for (const std::filesystem::path& name : names) {
    std::ifstream file(name, std::ios::binary);
    ASSERT_TRUE(file);
    pages += Base::Utf8ToUtf16(std::string(std::istreambuf_iterator<char>(file), {}));
  }
  ASSERT_GT(pages.size(), 100000u);
  const TOutcome whole = Whole(TLinkKind::Page, pages);
  ASSERT_TRUE(whole.Error.empty());
  ASSERT_GT(whole.Lines.size(), 500u);
  for (TLinkKind kind : kKinds) {
    for (std::size_t length : {std::size_t{997}, std::size_t{65536}}) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", pieces of " << length);
      EXPECT_EQ(InPieces(kind, pages, length), Whole(kind, pages));
    }
  }
}

// Texts whose tokens run across many cuts: raw bodies holding markup,
// comments and quotes hiding ">", values holding line breaks, long stretches
// without a tag, and the failures, whose message must name the line and
// column of the whole text.
TEST(ExtractLinksInPieces, TokensAcrossTheCutsAndFailuresAsInTheWhole) {
  const std::u16string filler(300, u'x');
  const std::u16string lines = u"\r\n\n\r\n" + filler + u"\n";
  const std::vector<std::u16string> sources = {
      u"",
      u"no tag at all" + filler + lines + filler,
      u"<a href=/1>" + filler + u"<script>var s = '<a href=/in-script>'; // <img src=/c.png>\n</script>" +
          lines + u"<a href=/2><img src=/i.png><script src=/s.js></script>",
      u"<a href=/1><!-- <a href=/in-comment> \" > \" -->" + lines + u"<a href=/2 title=\"a > b <c\">x</a>",
      u"<style>a{} <a href=/in-style></style><link rel=stylesheet href=/s.css>" + filler +
          u"<a href=\"/multi\r\nline\">" + lines + u"<A HREF=/1>again</A><a>",
      u"<a href=/1>" + lines + filler + u"<![CDATA[ <a href=/cdata> ]]>" + u"<?pi <a> ?><!DOCTYPE html>" +
          u"<a href=/3>",
      u"<a href=/1>" + lines + u"<a href=/2" + filler,                          // a tag left open at the end
      u"<a href=/1>" + lines + u"<!-- open" + filler + lines + u"<a href=/2>",  // a comment left open
      u"<p>" + lines + u"<script><!-- x " + filler,         // a commented-out script left open
      u"<a href=/1>" + lines + u"<style><!-- x " + filler,  // and a style
      std::u16string(u"<a href=/1>") + lines + u"text" + std::u16string(1, u'\0') + u"<a href=/after-nul>",
      std::u16string(u"<a href=/1>") + lines + u"<a href=/2" + std::u16string(1, u'\0') + u"<a href=/3>",
      u"<a href=/1>" + lines + u"<a href=/2 \"" + filler + u"\" >" + lines + u"<a href=/3>",
  };
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "source " << i);
    ExpectSameAsWhole(sources[i]);
  }
  // The failures above do fail, with the whole text's line.
  EXPECT_EQ(Whole(TLinkKind::Page, sources[6]).Error, u"LineNum:5无法找到Tag结束点:");
}

TEST(ExtractLinksInPieces, CancelFlagEndsTheListing) {
  std::u16string source;
  for (int i = 0; i < 20000; ++i) source += u"<a href=/" + std::u16string(1, u'a' + i % 26) + u">x</a>\n";
  std::atomic<bool> cancel = true;
  Quorvane::TLinkCommandOptions options;
  options.PieceLength = 4096;
  options.Cancel = &cancel;
  EXPECT_THROW(Quorvane::ExtractLinks(TLinkKind::Page, source, kAddress, options), Quorvane::ELinksCancelled);
  // Set while the pieces are worked on: the listing ends at the next piece.
  cancel = false;
  int pieces = 0;
  options.OnStep = [&](bool listing) {
    if (!listing && ++pieces == 3) cancel = true;
  };
  EXPECT_THROW(Quorvane::ExtractLinks(TLinkKind::Page, source, kAddress, options), Quorvane::ELinksCancelled);
  EXPECT_EQ(pieces, 3);
}

}  // namespace
}  // namespace QuorvaneTest
