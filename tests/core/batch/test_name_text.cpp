// Names as people and programs read them: escaped on standard error as
// `ls --quoting-style=escape` writes them, and their bytes kept for jsonl.

#include <gtest/gtest.h>

#include <string>

#include "core/batch/NameText.h"

namespace {

TEST(NameText, EscapedAsLsEscapes) {
  struct TRow {
    std::string Name, Shown;
  };
  // The right-hand column is what `ls --quoting-style=escape` prints.
  const TRow rows[] = {
      {"plain.html", "plain.html"},
      {"a b", "a\\ b"},
      {"c\nd", "c\\nd"},
      {"t\tr\r", "t\\tr\\r"},
      {"e\x01"
       "f",
       "e\\001f"},
      {"g\xFFh", "g\\377h"},
      {"i\\j", "i\\\\j"},
      {"it's \"x\"", "it's\\ \"x\""},
      {"\xE9\xA1\xB5.html", "\xE9\xA1\xB5.html"},  // 页: a well-formed character stays
      {"\xED\xA0\x80", "\\355\\240\\200"},         // a surrogate's bytes are no character
      {"\xC0\xAF", "\\300\\257"},                  // an overlong '/'
      {std::string("n\0l", 3), "n\\000l"},
      {"del\x7F", "del\\177"},
  };
  for (const TRow& row : rows) EXPECT_EQ(Quorvane::EscapeName(row.Name), row.Shown) << row.Shown;
}

TEST(NameText, Utf8CheckAndBase64) {
  EXPECT_TRUE(Quorvane::IsValidUtf8("a\xE9\xA1\xB5\xF0\x9F\x98\x80"));
  for (const char* bad : {"\xFF", "\xE9\xA1", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC1\xBF"})
    EXPECT_FALSE(Quorvane::IsValidUtf8(bad)) << bad;
  // RFC 4648's test vectors.
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) EXPECT_EQ(Quorvane::Base64(plain), encoded);
  EXPECT_EQ(Quorvane::Base64("bad\xFFname"), "YmFk/25hbWU=");
}

}  // namespace
