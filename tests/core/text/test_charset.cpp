// Body decoding by the charset a Content-Type header names.

#include <gtest/gtest.h>

#include <vector>

#include "core/text/Charset.h"

using namespace Quorvane;

namespace {

// One header value and the name expected from it; Shows is the text printed when the row fails.
struct TContentTypeCase {
  const char* Shows;
  std::string_view ContentType;
  // std::nullopt means the header names no charset, which is a different result from an empty
  // string.
  std::optional<std::string> Charset;
};

// The first part whose key begins with "charset" settles the result, even when it is malformed:
// "charset=a=b; charset=gbk" must give nothing and not fall through to "gbk". Quotes come off only
// as a matching pair, and blanks inside them go too, so "\" gbk \"" gives "gbk".
const TContentTypeCase kContentTypeCases[] = {
    {"plain parameter", "text/html; charset=gbk", "gbk"},
    {"no parameters", "text/html", std::nullopt},
    {"empty header", "", std::nullopt},
    {"letter case of the key is free, the name's is kept", "text/html;CharSet=GB2312", "GB2312"},
    {"leading blanks before the key", "text/html;\t  charset=x", "x"},
    {"blanks around the name", "text/html; charset=  utf-8 \t", "utf-8"},
    {"double quotes", "text/html; charset=\"windows-1256\"", "windows-1256"},
    {"single quotes", "text/html; charset='koi8-r'", "koi8-r"},
    {"blanks inside the quotes", "text/html; charset=\" gbk \"", "gbk"},
    {"a lone quote stays", "text/html; charset=\"gbk", "\"gbk"},
    {"mismatched quotes stay", "text/html; charset=\"gbk'", "\"gbk'"},
    {"the first charset parameter decides", "text/html; charset=big5; charset=gbk", "big5"},
    {"a later parameter is found", "text/html; q=1; format=flowed; charset=euc-kr", "euc-kr"},
    {"two '=' name nothing", "text/html; charset=a=b; charset=gbk", std::nullopt},
    {"no '=' names nothing", "text/html; charset; charset=gbk", std::nullopt},
    {"blank before '=' is allowed", "text/html; charset =gbk", "gbk"},
    {"any key beginning with charset counts", "text/html; charsetx=gbk", "gbk"},
    {"a key merely containing charset does not", "text/html; xcharset=gbk", std::nullopt},
    {"the media type itself is a part", "charset=gbk", "gbk"},
    {"empty value names nothing", "text/html; charset=", std::nullopt},
    {"empty quotes name nothing", "text/html; charset=\"\"", std::nullopt},
};

TEST(Charset, NameFromContentType) {
  for (const TContentTypeCase& c : kContentTypeCases) {
    // Optionals are compared, so the rows with an empty value or empty quotes fail if the function
    // returns "" instead of std::nullopt.
    EXPECT_EQ(CharsetFromContentType(c.ContentType), c.Charset) << c.Shows;
  }
}

struct TDecodeCase {
  const char* Shows;
  // A view made from a plain literal ends at the first NUL, so a body that holds one must give its
  // length, as the UTF-16 row does with 4.
  std::string_view Body;
  std::optional<std::string> Charset;
  // UTF-16 code units: U+20000 counts as two, a surrogate pair.
  std::u16string_view Text;
};

// Some literals are split, as in "a\xFF" "b", because a hex escape would otherwise take the "b" as
// another digit. In the cut GBK body, C4 E3 is a whole character and the BA left over gives one
// U+FFFD. In the last row the same C4 E3 is read as UTF-8, where E3 cannot continue C4, so each
// byte gives its own U+FFFD.
const TDecodeCase kDecodeCases[] = {
    {"no charset is UTF-8", "caf\xC3\xA9", std::nullopt, u"caf\u00E9"},
    {"utf-8 in capitals is UTF-8", "caf\xC3\xA9", "UTF-8", u"caf\u00E9"},
    {"utf8 without hyphen is UTF-8", "caf\xC3\xA9", "utf8", u"caf\u00E9"},
    {"ill-formed UTF-8 becomes U+FFFD",
     "a\xFF"
     "b",
     std::nullopt, u"a\uFFFDb"},
    {"a UTF-8 byte-order mark stays", "\xEF\xBB\xBFx", std::nullopt, u"\uFEFFx"},
    {"GBK", "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7", "gbk", u"你好，世界"},
    {"gbk reads GB 18030's four-byte form as browsers do", "\x95\x32\x82\x36", "GBK", u"\U00020000"},
    {"gb2312 is read as GB 18030 too", "\xC4\xE3\x95\x32\x82\x36", "gb2312", u"你\U00020000"},
    {"windows-1256", "\xE3\xD1\xCD\xC8\xC7", "windows-1256", u"مرحبا"},
    {"iso-8859-1 is read as windows-1252", "\x80\xFC", "iso-8859-1", u"€ü"},
    {"us-ascii is read as windows-1252", "\x80", "US-ASCII", u"€"},
    {"euc-kr is read as windows-949", "\xC7\xD1\xB1\xB9", "euc-kr", u"한국"},
    {"big5", "\xA4\xA4\xA4\xE5", "big5", u"中文"},
    {"shift_jis by ICU's own name", "\x93\xFA\x96\x7B", "Shift_JIS", u"日本"},
    {"koi8-r by ICU's own name", "\xF0\xD2\xC9\xD7\xC5\xD4", "koi8-r", u"Привет"},
    {"a byte the charset lacks becomes U+FFFD",
     "a\xD2"
     "b",
     "windows-1253", u"a\uFFFDb"},
    {"windows-1252 reads its unused bytes as C1 controls", "\x81", "windows-1252", u"\u0081"},
    {"a cut multi-byte character becomes U+FFFD", "\xC4\xE3\xBA", "gbk", u"你\uFFFD"},
    {"a UTF-16 byte-order mark stays", std::string_view("\xFF\xFEx\0", 4), "utf-16", u"\uFEFFx"},
    {"an empty body", "", "gbk", u""},
    {"the markup is not looked at", "<meta charset=gbk>\xC4\xE3", std::nullopt,
     u"<meta charset=gbk>\uFFFD\uFFFD"},
};

TEST(Charset, DecodesByName) {
  for (const TDecodeCase& c : kDecodeCases) {
    EXPECT_EQ(DecodeBody(c.Body, c.Charset), c.Text) << c.Shows;
  }
}

TEST(Charset, LargeBodyDecodesWhole) {
  std::string body;
  // 200,000 bytes must give 100,000 characters. A byte lost where two pieces meet would shift the
  // pairing of all that follow, to E3 C4.
  for (int i = 0; i < 100000; ++i) body += "\xC4\xE3";  // more than one decoding piece
  const std::u16string text = DecodeBody(body, "gbk");
  EXPECT_EQ(text, std::u16string(100000, u'你'));
}

// The name comes from a server or a page: the message shows it escaped, so
// that it cannot write to a terminal or make the message two lines.
TEST(Charset, UnknownNameIsAnErrorNamingItEscaped) {
  // A std::string, since one name holds a NUL.
  struct TCase {
    std::string Name;
    std::string Shown;
  };
  const TCase cases[] = {
      {"foo", "foo"},
      {"x-nothing-known", "x-nothing-known"},
      {"utf-8,swaplfnl", "utf-8,swaplfnl"},
      {"\xC3\xA9"
       "bc",
       "\xC3\xA9"
       "bc"},
      {"x\x1B]0;owned\x07", "x\\033]0;owned\\a"},
      {"gbk\nforged: line", "gbk\\nforged:\\ line"},
      {std::string("gbk\0x", 5), "gbk\\000x"},  // a NUL must not cut the name short on its way to ICU
  };
  for (const TCase& c : cases) {
    try {
      DecodeBody("abc", c.Name);
      // Reached only when no error was thrown; the failure is not fatal, so the remaining names
      // are still tried.
      ADD_FAILURE() << "decoded with " << c.Shown;
    } catch (const ECharsetError& e) {
      EXPECT_EQ(std::string(e.what()), "Unknown charset: " + c.Shown);
    }
  }
}

}  // namespace
