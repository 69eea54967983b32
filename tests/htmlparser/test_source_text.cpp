// A document keeps its source as bytes: UTF-8 as given, or a UTF-16 text
// encoded so that decoding gives the text back exactly (lone surrogates
// included). Lines and columns (UTF-16 units) are counted on those bytes
// with an index of line feeds and unit marks; they must be those of the
// decoded text wherever the node stands, far past the marks included.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"
#include "htmlparser/src/SourceText.h"

using namespace HtmlTree;

namespace {

// The 1-based line and column (UTF-16 units) of `at` in `text`.
std::pair<int32_t, int32_t> LineAndColumn(std::u16string_view text, size_t at) {
  int32_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == u'\n') {
      ++line;
      lineStart = i + 1;
    }
  return {line, static_cast<int32_t>(at - lineStart + 1)};
}

// Checks the positions of the "br" elements of `document` against the
// offsets (in the decoded text) where their tags were written.
void ExpectPositions(const Ref<IHtmlElement>& document, std::u16string_view text,
                     const std::vector<size_t>& tags) {
  Ref<IHtmlElementList> found = document->Select(u"br");
  ASSERT_EQ(found->GetCount(), static_cast<int32_t>(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) {
    const auto [line, column] = LineAndColumn(text, tags[i]);
    Ref<IHtmlElement> node = found->GetItems(static_cast<int32_t>(i));
    ASSERT_EQ(node->GetSourceLine(), line) << "tag " << i;
    ASSERT_EQ(node->GetSourceCol(), column) << "tag " << i;
  }
}

}  // namespace

TEST(SourceText, Utf16TextsComeBackExactly) {
  // Random units, lone and paired surrogates and NUL among them.
  std::mt19937 random(7);
  const char16_t units[] = {u'a',   u'<',   u'\0',  0x7F,   0x80,   0x7FF, 0x800,
                            0xFFFD, 0xFFFF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF};
  for (int round = 0; round < 300; ++round) {
    std::u16string text(random() % 40, u'a');
    for (char16_t& c : text) c = units[random() % std::size(units)];
    const std::string bytes = EncodeSource(text);
    EXPECT_EQ(DecodeSourceText(bytes, TSourceKind::Utf16), text);
    EXPECT_EQ(CountSourceUnits(bytes, TSourceKind::Utf16), text.size());
    EXPECT_TRUE(SourceEquals(bytes, TSourceKind::Utf16, text));
    if (!text.empty()) {
      EXPECT_FALSE(SourceEquals(bytes, TSourceKind::Utf16, text.substr(1)));
    }
  }
}

TEST(SourceText, Utf8DecodesAsTheWholeDecodes) {
  const std::string bytes = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xFF\xE4\xB8<\xED\xA0\x80\xF4\x90\x80\x80z";
  EXPECT_EQ(DecodeSourceText(bytes, TSourceKind::Utf8), Base::Utf8ToUtf16(bytes));
  EXPECT_EQ(CountSourceUnits(bytes, TSourceKind::Utf8), Base::Utf8ToUtf16(bytes).size());
  EXPECT_TRUE(SourceEquals(bytes, TSourceKind::Utf8, Base::Utf8ToUtf16(bytes)));
}

TEST(SourceText, PositionsFarIntoTextsOutsideAscii) {
  // About 40 KB of text between "<br>" tags: characters of one to four
  // bytes, broken sequences, CR, TAB and line feeds now and then, so that
  // the tags stand on both sides of many unit marks.
  std::mt19937 random(22);
  const char* const pieces8[] = {"a",    "xyz ",     "\xC3\xA9",     "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                                 "\xFF", "\xE4\xB8", "\xED\xA0\x80", "\xF0\x9F",     "\t",
                                 "\r\n", "\n"};
  const std::u16string pieces16[] = {u"a",
                                     u"xyz ",
                                     u"é",
                                     u"中",
                                     u"😀",
                                     std::u16string(1, char16_t(0xD800)),
                                     std::u16string(1, char16_t(0xDC00)),
                                     u"\t",
                                     u"\r\n",
                                     u"\n"};
  std::string bytes;
  std::u16string text;
  std::vector<size_t> tags8, tags16;
  for (int tag = 0; tag < 3000; ++tag) {
    for (int n = static_cast<int>(random() % 12); n > 0; --n) {
      bytes += pieces8[random() % std::size(pieces8)];
      text += pieces16[random() % std::size(pieces16)];
    }
    tags8.push_back(bytes.size());
    bytes += "<br>";
    tags16.push_back(text.size());
    text += u"<br>";
  }
  ASSERT_GT(bytes.size(), 30000u);

  // The UTF-8 parse: offsets of the tags in the decoded text.
  std::vector<size_t> decodedTags;
  for (size_t at : tags8)
    decodedTags.push_back(Base::Utf8ToUtf16(std::string_view(bytes).substr(0, at)).size());
  ExpectPositions(ParseHtmlUtf8(bytes), Base::Utf8ToUtf16(bytes), decodedTags);
  ExpectPositions(ParseHtml(text), text, tags16);
  // Bytes handed over with a message's headers before them: the page starts after those.
  const std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>";
  ExpectPositions(ParseOwnedHtmlUtf8(headers + bytes, headers.size()), Base::Utf8ToUtf16(bytes), decodedTags);
}
