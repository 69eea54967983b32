// Character references: the entity table and DecodeEntities, with the
// exact-case lookup, the "&" copied alone when no reference follows it, and
// numeric references beyond U+FFFF.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "htmlparser/Entities.h"
#include "htmlparser/src/EntityTable.h"

using namespace HtmlTree;

// Checks character references at two levels: the table with its exact lookup, then DecodeEntities
// over whole strings. The table test feeds every stored key back through LookupEntity, which takes
// the key with its "&" and ";" and answers U+0000 for a miss. The decoder cases cover what the
// lookup does not do: the lower-case fallback, numeric references and text left as written. The
// last test uses long inputs, where searching again for each ampersand would cost quadratic time.
TEST(EntityTable, HoldsTheHtml401SetWithASpaceForNbsp) {
  EXPECT_EQ(EntityTable.size(), 252u);
  std::set<std::u16string_view> keys;
  for (const TEntityEntry& entry : EntityTable) {
    // The shortest key allowed is two letters between "&" and ";", as in "&lt;". The size is
    // tested first, so front() and back() are not reached on an empty key.
    EXPECT_TRUE(entry.Key.size() >= 4 && entry.Key.front() == u'&' && entry.Key.back() == u';');
    keys.insert(entry.Key);
    EXPECT_EQ(LookupEntity(entry.Key), entry.Char);
  }
  // The set drops repeats, so 252 here as well means that no two entries share a key.
  EXPECT_EQ(keys.size(), 252u);
  struct TRow {
    std::u16string_view Key;
    char16_t Char;
  };
  const TRow spotChecks[] = {
      {u"&nbsp;", u' '},      {u"&iexcl;", 0xA1},     {u"&yuml;", 0xFF},    {u"&Agrave;", 0xC0},
      {u"&agrave;", 0xE0},    {u"&fnof;", 0x192},     {u"&Alpha;", 0x391},  {u"&Omega;", 0x3A9},
      {u"&sigmaf;", 0x3C2},   {u"&thetasym;", 0x3D1}, {u"&piv;", 0x3D6},    {u"&image;", 0x2111},
      {u"&alefsym;", 0x2135}, {u"&rArr;", 0x21D2},    {u"&rarr;", 0x2192},  {u"&sdot;", 0x22C5},
      {u"&lang;", 0x2329},    {u"&loz;", 0x25CA},     {u"&diams;", 0x2666}, {u"&quot;", 0x22},
      {u"&amp;", 0x26},       {u"&OElig;", 0x152},    {u"&Yuml;", 0x178},   {u"&Dagger;", 0x2021},
      {u"&dagger;", 0x2020},  {u"&euro;", 0x20AC},    {u"&zwnj;", 0x200C},  {u"&rsaquo;", 0x203A},
  };
  for (const TRow& row : spotChecks)
    EXPECT_EQ(LookupEntity(row.Key), row.Char) << std::string(row.Key.begin(), row.Key.end());
  EXPECT_EQ(LookupEntity(u"&apos;"), u'\0');  // not an HTML 4.01 name
  EXPECT_EQ(LookupEntity(u"&AMP;"), u'\0');   // the table itself is exact
  EXPECT_EQ(LookupEntity(u"amp"), u'\0');
}

TEST(DecodeEntities, Cases) {
  struct TCase {
    const char* Shows;
    std::u16string_view Input;
    // A result holding U+0000 needs an explicit length, since a view made from a bare literal ends
    // at the first zero.
    std::u16string_view Result;
  };
  // In a numeric reference a non-digit restarts the value: "&#12a3;" reads 12, drops it at "a" and
  // ends as 3. The short-input rule concerns the whole string: "&#;" alone stays, while the same
  // reference inside "x&#;y" becomes U+0000. 65601 is 0x10041, hence the surrogate pair.
  const TCase cases[] = {
      {"named references", u"&lt;b&gt;", u"<b>"},
      {"decoded once, not twice", u"&amp;lt;", u"&lt;"},
      {"nbsp is a plain space", u"a&nbsp;b", u"a b"},
      {"the exact name wins over its lower-case twin", u"&Agrave;", u"\u00C0"},
      {"lower-case name", u"&agrave;", u"\u00E0"},
      {"capitals fall back to the lower-case name", u"&AMP; and &Amp;", u"& and &"},
      {"capitals with a twin of their own", u"&Dagger;&DAGGER;", u"\u2021\u2020"},
      {"decimal", u"&#65; and &#0065;", u"A and A"},
      {"hex either case", u"&#x41; and &#X41;", u"A and A"},
      {"hex digits either case", u"&#x4a;&#x4A;", u"JJ"},
      {"beyond U+FFFF: a surrogate pair", u"&#65601;", u"\U00010041"},
      {"hex beyond U+FFFF", u"&#x1F600;", u"\U0001F600"},
      {"the last code point", u"&#x10FFFF;", u"\U0010FFFF"},
      {"above U+10FFFF: replacement", u"&#x110000;", u"\uFFFD"},
      {"huge numbers do not wrap", u"&#99999999999999999999999;", u"\uFFFD"},
      {"huge numbers before a reset", u"&#99999999999999999999a65;", u"A"},
      {"a non-digit resets the value", u"x&#12a3;y", u"x\u0003y"},
      {"no digits give U+0000", u"x&#;y", std::u16string_view(u"x\0y", 3)},
      {"hex without digits", u"x&#x;y", std::u16string_view(u"x\0y", 3)},
      {"three characters or fewer stay", u"&#;", u"&#;"},
      {"no semicolon after the ampersand", u"a & b", u"a & b"},
      {"no known name: text stays as written", u"Tom & Jerry; Ann", u"Tom & Jerry; Ann"},
      {"the ampersand alone is copied, the scan goes on", u"a&b&amp;c", u"a&b&c"},
      {"unknown lower-case name", u"&foo;", u"&foo;"},
      {"unknown capitalised name stays as written", u"&Foo;x", u"&Foo;x"},
      {"names longer than any key", u"&thetasymx;", u"&thetasymx;"},
      {"the longest key", u"&thetasym;", u"\u03D1"},
      {"a stretch with a numeric reference later", u"&x &#65;", u"&x A"},
      {"numeric stretches swallow up to the semicolon", u"&#6 5;x", u"\u0005x"},
      {"no ampersand at all", u"plain text", u"plain text"},
      {"ampersand at the very end", u"abc&", u"abc&"},
      {"produced text is not decoded again", u"&amp;amp;", u"&amp;"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DecodeEntities(c.Input), c.Result) << c.Shows;
}

TEST(DecodeEntities, ManyAmpersandsBeforeOneFarSemicolonStayLinear) {
  // Each "&" once looked for the same far ";" again; now every one reuses it.
  std::u16string text(400000, u'&');
  // The only ";" ends "&x;", which is no known name, so the text must come back unchanged.
  text += u"x;";
  EXPECT_EQ(DecodeEntities(text), text);
  std::u16string refs;
  // The first ampersand of each round has its ";" close by. For "&zz" the next ";" belongs to the
  // following "&amp;", so its ampersand is copied alone and that reference must still decode.
  for (int i = 0; i < 100000; ++i) refs += u"&amp;&zz";
  refs += u";";
  std::u16string expected;
  for (int i = 0; i < 100000; ++i) expected += u"&&zz";
  expected += u";";
  EXPECT_EQ(DecodeEntities(refs), expected);
}
