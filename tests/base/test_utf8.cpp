// The UTF-8 codec: well-formed text both ways, and U+FFFD for every maximal
// ill-formed subpart as the Unicode standard recommends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Utf8.h"

using namespace Base;

namespace {

// Checks Utf8ToUtf16 and Utf16ToUtf8 against literal sequences and against each other by round
// trip. The inputs are a table of ill-formed cases, texts with one unit outside ASCII at each of
// 20 places, and all 65536 two-byte strings, judged by a small model of the byte ranges. Bytes
// builds each input from integers, zero bytes included, and R stands for one replacement in the
// expected text.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

constexpr char16_t R = u'\uFFFD';

}  // namespace

TEST(Utf8, DecodesIllFormedInputOneReplacementPerMaximalSubpart) {
  struct TCase {
    const char* Shows;
    std::string Input;
    std::u16string Output;
  };
  // One replacement covers a lead byte and the continuation bytes that still fit it. In the first
  // row F1 80 80 is cut by E1, E1 80 by C2 and C2 by 'b', which gives three in all. A lead whose
  // second byte is out of range stands alone: E0 refuses 80, so E0 80 AF gives three.
  const TCase cases[] = {
      {"the standard's example",
       Bytes({0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64}),
       {u'a', R, R, R, u'b', R, u'c', R, R, u'd'}},
      {"overlong two-byte", Bytes({0xC0, 0xAF}), {R, R}},
      {"overlong three-byte", Bytes({0xE0, 0x80, 0xAF}), {R, R, R}},
      {"overlong four-byte", Bytes({0xF0, 0x80, 0x80, 0xAF}), {R, R, R, R}},
      {"an encoded surrogate", Bytes({0xED, 0xA0, 0x80}), {R, R, R}},
      {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), {R, R, R, R}},
      {"lead bytes that never start a sequence", Bytes({0xF5, 0xFF, 0xC1, 0x41}), {R, R, R, u'A'}},
      {"lone continuation bytes", Bytes({0x80, 0xBF, 0x41}), {R, R, u'A'}},
      {"truncated two-byte at the end", Bytes({0x41, 0xC3}), {u'A', R}},
      {"truncated three-byte at the end", Bytes({0x41, 0xE2, 0x82}), {u'A', R}},
      {"truncated four-byte at the end", Bytes({0xF0, 0x9F, 0x98}), {R}},
      {"truncated sequence before ASCII", Bytes({0xE2, 0x82, 0x41}), {R, u'A'}},
      {"the standard's second example",
       Bytes({0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62}),
       {u'a', R, R, R, u'b'}},
      {"an ill-formed byte inside a run of ASCII", std::string("abcdefgh\xFFijklmnop"),
       u"abcdefgh\uFFFDijklmnop"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Utf8ToUtf16(c.Input), c.Output) << c.Shows;
}

TEST(Utf8, WellFormedTextRoundTrips) {
  // U+0800 and U+FFFF are the lowest and highest three-byte characters, and U+10FFFF is the
  // highest of all.
  const std::u16string text =
      u"\uFEFFascii long enough for blocks é 中文 \U0001F600 \U0010FFFF \u0800\uFFFF end";
  const std::string bytes = Utf16ToUtf8(text);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");  // the byte-order mark is kept
  EXPECT_EQ(Utf8ToUtf16(bytes), text);
  EXPECT_EQ(Utf16ToUtf8(u"é"), "\xC3\xA9");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToUtf16(""), u"");
  EXPECT_EQ(Utf16ToUtf8(u""), "");
  // The length is given because a string made from the bare literal would end at the NUL.
  EXPECT_EQ(Utf8ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

// ASCII is encoded several units at a time: a unit outside ASCII at every
// place of such a block (whose bits would be lost if it were narrowed too).
TEST(Utf8, AUnitOutsideAsciiAtEveryPlaceOfABlock) {
  for (const char16_t outside : {u'\u00E9', u'\u0100', u'\u7FFF', u'\u8000', u'\uFFFD'})
    for (size_t at = 0; at < 20; ++at) {
      std::u16string text(20, u'a');
      text[at] = outside;
      EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text) << at;
    }
}

TEST(Utf8, LoneSurrogatesEncodeAsReplacement) {
  // D800 is followed by 'b', DC00 has no high half before it and DBFF ends the text, so none of
  // them forms a pair.
  const std::u16string lone = {u'a', 0xD800, u'b', 0xDC00, 0xDBFF};
  // The literal is split before "b" because a hex escape takes every hex digit that follows:
  // "\xBDb" would be one escape.
  EXPECT_EQ(Utf16ToUtf8(lone),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD");
  // Both halves are here, but low before high is no pair, so each is replaced by itself.
  const std::u16string reversed = {0xDC00, 0xD800};
  EXPECT_EQ(Utf16ToUtf8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, EveryTwoByteInputFollowsTheByteRanges) {
  // The ranges of a second byte after each lead byte of a longer sequence.
  auto secondFits = [](int lead, int b) {
    // C0, C1 and F5 upward start nothing. The narrower limits keep out overlong forms (E0, F0),
    // surrogates (ED) and values above U+10FFFF (F4).
    if (lead >= 0xC2 && lead <= 0xF4) {
      int low = 0x80, high = 0xBF;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
      return b >= low && b <= high;
    }
    return false;
  };
  auto single = [](int b) { return b < 0x80 ? static_cast<char16_t>(b) : R; };
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::u16string expected;
      if (a < 0x80) {
        expected = {static_cast<char16_t>(a), single(b)};
      } else if (secondFits(a, b)) {
        // Only leads up to DF are complete with two bytes: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        if (a <= 0xDF)
          expected = {static_cast<char16_t>(((a & 0x1F) << 6) | (b & 0x3F))};
        else
          expected = {R};  // a longer sequence cut off by the end
      } else {
        // The second byte is read afresh: C3 41 gives R and 'A', while E0 80 gives R twice.
        expected = {R, single(b)};
      }
      ASSERT_EQ(Utf8ToUtf16(Bytes({a, b})), expected) << a << " " << b;
    }
  }
}
