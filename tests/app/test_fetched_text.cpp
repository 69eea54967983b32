// The source box's text made from a body as it comes (TFetchedTextSink):
// whatever the pieces the body arrives in, the text is the one the whole
// body decodes to, followed by CR LF, and the sink says once when it has
// grown long.

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "app/FetchedText.h"
#include "base/Utf8.h"
#include "core/text/Charset.h"

namespace QuorvaneTest {
namespace {

using Quorvane::TFetchedTextSink;

QString Expected(const std::u16string& decoded) {
  return QString(reinterpret_cast<const QChar*>(decoded.data()), static_cast<qsizetype>(decoded.size())) +
         QStringLiteral("\r\n");
}

// `body` handed to a sink in pieces of `piece` bytes.
QString Streamed(const std::string& body, size_t piece, const std::optional<std::string>& charset) {
  TFetchedTextSink sink;
  sink.Begin(charset);
  for (size_t at = 0; at < body.size(); at += piece) sink.Write(std::string_view(body).substr(at, piece));
  return sink.Finish();
}

TEST(TFetchedTextSinkTest, PiecesDecodeAsTheWholeBody) {
  std::string cjk;  // three-byte sequences, no ASCII byte for over a megabyte
  while (cjk.size() < (3u << 20) / 2) cjk += "\xE6\xBA\x90\xE4\xBB\xA3";
  std::string mixed;
  for (int i = 0; mixed.size() < (5u << 20); ++i)
    mixed += "<p>" + std::to_string(i) + " \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80</p>\r\n";
  struct TRow {
    const char* Name;
    std::string Body;
  };
  const std::vector<TRow> rows = {
      {"ASCII", "<a href=\"/x\">x</a>\n"},
      {"a byte-order mark stays", "\xEF\xBB\xBF<p>x</p>"},
      {"ill-formed: lone continuation, cut sequence, overlong, surrogate",
       "a\x80"
       "b\xE4\xB8"
       "c\xC0\xAF"
       "d\xED\xA0\x80"
       "e\xF4\x90\x80\x80"
       "f"},
      {"ill-formed at the very end", "abc\xE4\xB8"},
      {"no ASCII byte for a megabyte and more", cjk},
      {"several megabytes, every sequence length", mixed},
      {"continuation bytes without end", std::string(3u << 20, '\x80') + "x"},
      {"empty", ""},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const QString whole = Expected(Base::Utf8ToUtf16(row.Body));
    for (size_t piece : {size_t{1}, size_t{3}, size_t{4096}, (size_t{1} << 20) + 1, row.Body.size() + 1}) {
      if (piece == 1 && row.Body.size() > 100000) continue;  // a byte at a time: small bodies only
      EXPECT_TRUE(Streamed(row.Body, piece, std::nullopt) == whole) << "pieces of " << piece;
    }
    EXPECT_TRUE(Streamed(row.Body, 4096, std::string("UTF-8")) == whole);
  }
}

TEST(TFetchedTextSinkTest, AnotherCharsetDecodesTheWholeBodyAtTheEnd) {
  const std::string gbk = "<p>\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7</p>";
  EXPECT_EQ(Streamed(gbk, 3, std::string("GBK")), QStringLiteral("<p>你好，世界</p>\r\n"));
  try {
    Streamed("<p>x</p>", 3, std::string("foo"));
    ADD_FAILURE() << "an unknown charset decoded";
  } catch (const Quorvane::EFetchError& e) {
    EXPECT_STREQ(e.what(), "Unknown charset: foo");
  }
}

// The sink says once that the text is going to be long, as soon as it has
// grown past the size given (within a piece); a new body starts afresh.
TEST(TFetchedTextSinkTest, SaysOnceWhenTheTextGrowsLong) {
  int told = 0;
  TFetchedTextSink sink(3000000, [&told] { ++told; });
  sink.Begin(std::nullopt);
  const std::string line(999, 'x');
  for (int i = 0; i < 2900; ++i) sink.Write(line + "\n");
  EXPECT_EQ(told, 0) << "not yet long";
  for (int i = 0; i < 1500; ++i) sink.Write(line + "\n");
  EXPECT_EQ(told, 1) << "long within a piece of the size";
  for (int i = 0; i < 8000; ++i) sink.Write(line + "\n");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(sink.Finish().size(), 12400 * 1000 + 2);

  sink.Begin(std::nullopt);
  sink.Write("new body");
  EXPECT_EQ(sink.Finish(), QStringLiteral("new body\r\n"));
}

}  // namespace
}  // namespace QuorvaneTest
