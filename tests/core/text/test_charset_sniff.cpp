// The charset of a saved page: the prescan of <meta>, and the order of the
// steps that find it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/text/CharsetSniff.h"

namespace {

using Quorvane::PrescanCharset;
using Quorvane::SniffCharset;

struct TPrescan {
  const char* Page;
  std::optional<std::string> Label;
};

TEST(CharsetSniff, PrescanFindsTheDeclarationAsBrowsersDo) {
  const TPrescan rows[] = {
      {"<meta charset=gbk>", "gbk"},
      {"<META CHARSET=\"GB2312\">", "gbk"},  // the encoding the label names
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">", "big5"},
      {"<meta content='text/html;charset=\"euc-jp\"' http-equiv=content-type>", "euc-jp"},
      {"<meta content=\"text/html; charset=gbk\">", std::nullopt},  // content without http-equiv
      {"<meta http-equiv=refresh content=\"0; charset=gbk\">", std::nullopt},
      {"<!-- <meta charset=gbk> --><meta charset=koi8-r>", "koi8-r"},
      {"<p title=\"<meta charset=gbk>\"><meta charset=shift_jis>", "shift_jis"},
      {"<meta charset=utf-16le>", "utf-8"},  // a page that could be read this far is not UTF-16
      {"<meta charset=x-user-defined>", "windows-1252"},
      {"<meta name=x charset=gbk charset=big5>", "gbk"},  // the first of repeated attributes
      {"<metacharset=gbk>", std::nullopt},
      {"<html><body>no declaration</body>", std::nullopt},
      {"<!-- a comment that never ends <meta charset=gbk>", std::nullopt},
      {"<meta http-equiv=content-type content='text/html; charset=x-sjis'>", "shift_jis"},
      {"<meta charset=\" Latin1 \">", "windows-1252"},
      {"<meta charset=unicode>", "utf-8"},
      // A label that names no encoding this program reads is passed over, and
      // the prescan goes on: an unknown one, the replacement encoding's, one
      // ICU has no decoder for.
      {"<meta charset=foo>", std::nullopt},
      {"<meta charset=foo><meta charset=koi8-r>", "koi8-r"},
      {"<meta charset=\"gbk,x\"><p><meta http-equiv=Content-Type content=\"text/html;charset=cp1251\">",
       "windows-1251"},
      {"<meta charset=replacement><meta charset=iso-2022-kr><meta charset=iso-8859-16>", std::nullopt},
      {"<meta charset=\"\"><meta charset=big5>", "big5"},
  };
  for (const TPrescan& row : rows) {
    SCOPED_TRACE(row.Page);
    EXPECT_EQ(PrescanCharset(row.Page), row.Label);
  }
  // Only the first 1024 bytes are read.
  EXPECT_EQ(PrescanCharset(std::string(1020, ' ') + "<meta charset=gbk>"), std::nullopt);
  EXPECT_EQ(PrescanCharset(std::string(990, ' ') + "<meta charset=gbk>"), "gbk");
}

TEST(CharsetSniff, StepsComeInOrder) {
  const std::string gbkWithMeta = "<meta charset=gbk><p>\xC4\xE3\xBA\xC3</p>";
  // 1. A byte-order mark beats everything.
  EXPECT_EQ(SniffCharset("\xEF\xBB\xBF" + gbkWithMeta, "big5").Label, "utf-8");
  EXPECT_EQ(SniffCharset("\xEF\xBB\xBF" + gbkWithMeta, std::nullopt).BomSize, 3u);
  EXPECT_EQ(SniffCharset("\xFE\xFF\x00<", std::nullopt).Label, "utf-16be");
  EXPECT_EQ(SniffCharset("\xFF\xFE<\x00", std::nullopt).Label, "utf-16le");
  // 2. The transport's charset, then 3. the page's declaration.
  EXPECT_EQ(SniffCharset(gbkWithMeta, "big5").Label, "big5");
  EXPECT_EQ(SniffCharset(gbkWithMeta, std::nullopt).Label, "gbk");
  EXPECT_EQ(SniffCharset(gbkWithMeta, std::nullopt).BomSize, 0u);
  // A transport's charset that names no encoding is passed over too.
  EXPECT_EQ(SniffCharset(gbkWithMeta, "x-martian").Label, "gbk");
  EXPECT_EQ(SniffCharset(gbkWithMeta, "utf-16").Label, "utf-16le");
  // 4. UTF-16 without a byte-order mark, by its NUL bytes (valid UTF-8 too).
  // "<p>中文</p>" in UTF-16LE and UTF-16BE.
  const std::string le(
      "<\0p\0>\0-N\x87"
      "e<\0/\0p\0>\0",
      18),
      be("\0<\0p\0>N-e\x87\0<\0/\0p\0>", 18);
  EXPECT_EQ(SniffCharset(le, std::nullopt).Label, "utf-16le");
  EXPECT_EQ(SniffCharset(be, std::nullopt).Label, "utf-16be");
  EXPECT_EQ(SniffCharset(be, std::nullopt).Source, Quorvane::TCharsetSource::Utf16Pattern);
  // ASCII in UTF-32 has NUL bytes in both places: not UTF-16.
  EXPECT_EQ(SniffCharset(std::string("<\0\0\0p\0\0\0>\0\0\0", 12), std::nullopt).Label, "utf-8");
  // 5. UTF-8 when the bytes are valid UTF-8; ASCII and nothing are.
  EXPECT_EQ(SniffCharset("<p>\xE6\x96\xB0\xE9\x97\xBB</p>", std::nullopt).Label, "utf-8");
  EXPECT_EQ(SniffCharset("", std::nullopt).Label, "utf-8");
  // 5. Otherwise ICU's detector: text in GBK without any declaration.
  std::string gbk = "<html><body><p>";
  for (int i = 0; i < 40; ++i) gbk += "\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1\xD2\xF8\xD0\xD0\xD0\xC2\xCE\xC5";
  gbk += "</p></body></html>";
  EXPECT_EQ(SniffCharset(gbk, std::nullopt).Label, "gb18030");
  EXPECT_EQ(SniffCharset(gbk, std::nullopt).Source, Quorvane::TCharsetSource::Detector);
  // Bytes that are not UTF-8: an overlong form, a surrogate, a cut sequence.
  for (const char* bytes : {"\xC0\xAF", "\xED\xA0\x80", "ab\xE6\x96"})
    EXPECT_NE(SniffCharset(bytes, std::nullopt).Label, "utf-8") << bytes;
}

// The detector's guess is taken only when it is sure enough, names an
// encoding the Encoding standard knows, and is no UTF-8 or UTF-16; else
// windows-1252 with a warning.
TEST(CharsetSniff, TheDetectorsGuessesAreTakenOnlyWhenTheyCanBeTrusted) {
  struct TRow {
    const char* Shows;
    std::string Bytes;
    std::string Label;
    Quorvane::TCharsetSource Source;
  };
  using Quorvane::TCharsetSource;
  // "Привет, мир! Новости культуры и спорта" in windows-1251 and
  // "مرحبا بالعالم، أخبار الثقافة والرياضة" in windows-1256, in markup that outweighs them.
  const std::string russian =
      "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0! \xcd\xee\xe2\xee\xf1\xf2\xe8 \xea\xf3\xeb\xfc\xf2\xf3\xf0\xfb "
      "\xe8 \xf1\xef\xee\xf0\xf2\xe0";
  const std::string arabic =
      "\xe3\xd1\xcd\xc8\xc7 \xc8\xc7\xe1\xda\xc7\xe1\xe3\xa1 \xc3\xce\xc8\xc7\xd1 "
      "\xc7\xe1\xcb\xde\xc7\xdd\xc9 "
      "\xe6\xc7\xe1\xd1\xed\xc7\xd6\xc9";
  std::string markup;
  for (int i = 0; i < 20; ++i)
    markup += "<li><a href=\"/section/" + std::to_string(i) + "\" class=nav>x</a></li>";
  std::string random;
  for (unsigned i = 0, x = 1; i < 600; ++i) random += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  const TRow rows[] = {
      {"Russian text among markup", "<ul>" + markup + "</ul><p>" + russian + "</p>", "windows-1251",
       TCharsetSource::Detector},
      {"Arabic text among markup", "<ul>" + markup + "</ul><p>" + arabic + "</p>", "windows-1256",
       TCharsetSource::Detector},
      {"two Russian letters", "<ul>" + markup + "</ul><p>\xc4\xe0</p>", "windows-1252",
       TCharsetSource::Fallback},
      {"random bytes", random, "windows-1252", TCharsetSource::Fallback},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Shows);
    const Quorvane::TSniffedCharset sniffed = SniffCharset(row.Bytes, std::nullopt);
    EXPECT_EQ(sniffed.Label, row.Label);
    EXPECT_EQ(sniffed.Source, row.Source);
    if (row.Source == TCharsetSource::Fallback)
      EXPECT_TRUE(sniffed.Warning.starts_with("charset unknown, read as windows-1252")) << sniffed.Warning;
    else
      EXPECT_EQ(sniffed.Warning, "");
  }
}

}  // namespace
