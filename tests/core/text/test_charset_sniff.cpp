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
      {"<META CHARSET=\"GB2312\">", "gb2312"},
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
  EXPECT_EQ(SniffCharset("\xFE\xFF\x00<", std::nullopt).Label, "UTF-16BE");
  EXPECT_EQ(SniffCharset("\xFF\xFE<\x00", std::nullopt).Label, "UTF-16LE");
  // 2. The transport's charset, then 3. the page's declaration.
  EXPECT_EQ(SniffCharset(gbkWithMeta, "big5").Label, "big5");
  EXPECT_EQ(SniffCharset(gbkWithMeta, std::nullopt).Label, "gbk");
  EXPECT_EQ(SniffCharset(gbkWithMeta, std::nullopt).BomSize, 0u);
  // 4. UTF-8 when the bytes are valid UTF-8; ASCII and nothing are.
  EXPECT_EQ(SniffCharset("<p>\xE6\x96\xB0\xE9\x97\xBB</p>", std::nullopt).Label, "utf-8");
  EXPECT_EQ(SniffCharset("", std::nullopt).Label, "utf-8");
  // 5. Otherwise ICU's detector: text in GBK without any declaration.
  std::string gbk = "<html><body><p>";
  for (int i = 0; i < 40; ++i) gbk += "\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1\xD2\xF8\xD0\xD0\xD0\xC2\xCE\xC5";
  gbk += "</p></body></html>";
  EXPECT_EQ(SniffCharset(gbk, std::nullopt).Label, "GB18030");
  // Bytes that are not UTF-8: an overlong form, a surrogate, a cut sequence.
  for (const char* bytes : {"\xC0\xAF", "\xED\xA0\x80", "ab\xE6\x96"})
    EXPECT_NE(SniffCharset(bytes, std::nullopt).Label, "utf-8") << bytes;
}

}  // namespace
